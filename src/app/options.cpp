#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/decimal.h"
#include "base/model.h"  // vehicle

bool readdecimal(const char* text, double& value) {
  if (!isdecimal(text)) return false;
  // the text is plain decimal, so strtod reads all of it; + 0.0 turns -0 into 0
  value = std::strtod(text, nullptr) + 0.0;
  return true;
}

bool readwhole(const char* text, int lo, int hi, int& value) {
  double v;
  if (!readdecimal(text, v) || !(v >= lo && v <= hi) || v != std::floor(v)) return false;
  value = static_cast<int>(v);
  return true;
}

OptionsResult readoptions(int argc, char* const* argv, const OptionRow rows[], int nrows, char* why,
                          int whySize) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* eq = std::strncmp(arg, "--", 2) == 0 ? std::strchr(arg, '=') : nullptr;
    const size_t nameLength = eq ? static_cast<size_t>(eq - arg) : std::strlen(arg);
    const OptionRow* row = nullptr;
    for (int r = 0; r < nrows && !row; ++r)
      if (std::strlen(rows[r].name) == nameLength && std::strncmp(rows[r].name, arg, nameLength) == 0)
        row = &rows[r];
    if (!row) {
      std::snprintf(why, whySize, "unknown argument '%.200s'", arg);
      return optionsWrong;
    }
    if (row->flag) {
      if (eq) {
        std::snprintf(why, whySize, "%s takes no value", row->name);
        return optionsWrong;
      }
      *row->flag = true;
      return optionsRead;
    }
    const char* value = eq ? eq + 1 : nullptr;
    if (!eq) {
      if (i + 1 >= argc) {
        std::snprintf(why, whySize, "%s needs a value", row->name);
        return optionsWrong;
      }
      value = argv[++i];
    }
    if (*row->value && row->again && !*row->again) {
      *row->again = value;
      continue;
    }
    if (*row->value) {
      std::snprintf(why, whySize, row->again ? "%s given three times" : "%s given twice", row->name);
      return optionsWrong;
    }
    *row->value = value;
  }
  return optionsRead;
}

bool takevehicleoptions(const char* wheelbase, const char* speeds, const char* program, FILE* err) {
  Vehicle v = vehicle;
  if (wheelbase && !readdecimal(wheelbase, v.Lw)) {
    std::fprintf(err, "%s: --wheelbase needs a number [m]\n", program);
    return false;
  }
  if (speeds) {
    const char* comma = std::strchr(speeds, ',');
    char first[64];
    const size_t len = comma ? static_cast<size_t>(comma - speeds) : 0;
    if (!comma || len >= sizeof first || std::strchr(comma + 1, ',')) {
      std::fprintf(err, "%s: --speeds needs two comma-separated numbers V1,V2 [m/s]\n", program);
      return false;
    }
    std::memcpy(first, speeds, len);
    first[len] = '\0';
    if (!readdecimal(first, v.V1) || !readdecimal(comma + 1, v.V2)) {
      std::fprintf(err, "%s: --speeds needs two comma-separated numbers V1,V2 [m/s]\n", program);
      return false;
    }
  }
  const VehicleVerdict verdict = vehicleverdict(v.Lw, v.V1, v.V2);
  if (verdict != vehicleOk) {
    if (verdict == vehicleWheelbaseRange)
      std::fprintf(err, "%s: --wheelbase %g refused: %s\n", program, v.Lw, vehicleverdicttext(verdict));
    else
      std::fprintf(err, "%s: --speeds %g,%g refused: %s\n", program, v.V1, v.V2, vehicleverdicttext(verdict));
    return false;
  }
  vehicle = v;
  return true;
}
