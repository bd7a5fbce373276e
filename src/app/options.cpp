#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/decimal.h"
#include "base/model.h"  // vehicle
#include "control/sensor.h"  // seedMax

bool readdecimal(const char* text, double& value) {
  if (!isdecimal(text)) return false;
  // the text is plain decimal, so strtod reads all of it; + 0.0 turns -0 into 0
  value = std::strtod(text, nullptr) + 0.0;
  return true;
}

bool readwhole(const char* text, int lo, int hi, int& value) {
  double v;
  // The range test comes before the cast, so an infinite or huge value never reaches the int
  // conversion. In 1 .. 9, 3e0 gives 3 while 2.5 fails the floor test.
  if (!readdecimal(text, v) || !(v >= lo && v <= hi) || v != std::floor(v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool readseed(const char* text, std::uint64_t& seed) {
  std::uint64_t n = 0;
  if (*text == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = 10 * n + static_cast<std::uint64_t>(*p - '0');
    if (n > seedMax) return false;  // before it could wrap
  }
  seed = n;
  return true;
}

const char* underflowingfield(const char* value, const char* seps, size_t& length) {
  std::string field;
  for (const char* p = value;;) {
    const size_t n = std::strcspn(p, seps);
    field.assign(p, n);
    if (decimalunderflows(field.c_str())) {
      length = n;
      return p;
    }
    if (p[n] == '\0') return nullptr;
    p += n + 1;
  }
}

bool refuseunderflow(const char* option, const char* value, const char* seps, const char* program, FILE* err) {
  size_t length = 0;
  const char* field = underflowingfield(value, seps, length);
  if (!field) return false;
  std::fprintf(err, "%s: %s %s refused: %.*s is not 0, but a double holds it only as 0\n", program, option, value,
               static_cast<int>(length), field);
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
      if (*row->flag && !row->ends) {
        std::snprintf(why, whySize, "%s given twice", row->name);
        return optionsWrong;
      }
      *row->flag = true;
      if (row->ends) return optionsRead;
      continue;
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
  if (wheelbase && refuseunderflow("--wheelbase", wheelbase, "", program, err)) return false;
  if (speeds && refuseunderflow("--speeds", speeds, ",", program, err)) return false;
  if (wheelbase && !readdecimal(wheelbase, v.Lw)) {
    std::fprintf(err, "%s: --wheelbase needs a number [m]\n", program);
    return false;
  }
  if (speeds) {
    const char* comma = std::strchr(speeds, ',');
    if (!comma || std::strchr(comma + 1, ',') || !readdecimal(std::string(speeds, comma).c_str(), v.V1) ||
        !readdecimal(comma + 1, v.V2)) {
      std::fprintf(err, "%s: --speeds needs two comma-separated numbers V1,V2 [m/s]\n", program);
      return false;
    }
  }
  const VehicleVerdict verdict = vehicleverdict(v.Lw, v.V1, v.V2);
  if (verdict != vehicleOk) {
    // the values as typed: rounded, a refused one could seem to lie within its limits
    if (verdict == vehicleWheelbaseRange)
      std::fprintf(err, "%s: --wheelbase %s refused: %s\n", program, wheelbase ? wheelbase : "", vehicleverdicttext(verdict));
    else
      std::fprintf(err, "%s: --speeds %s refused: %s\n", program, speeds ? speeds : "", vehicleverdicttext(verdict));
    return false;
  }
  vehicle = v;
  return true;
}
