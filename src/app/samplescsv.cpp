#include "app/samplescsv.h"

#include "base/model.h"
#include "sim/caltraj.h"
#include "sim/store.h"

int writesamples(FILE* f, unsigned schemes, bool header, bool withFn, double fn) {
  // The conditional has type const char*, so this picks the other overload and does not call
  // itself.
  return writesamples(f, schemes, header, withFn ? "fn" : nullptr, fn);
}

int writesamples(FILE* f, unsigned schemes, bool header, const char* column, double value) {
  const char* const columns[1] = {column};
  const double values[1] = {value};
  return writesamples(f, schemes, header, columns, values, column ? 1 : 0);
}

int writesamples(FILE* f, unsigned schemes, bool header, const char* const columns[], const double values[],
                 int count) {
  // Stanley's front offset is one more column, on its rows only.
  const bool front = (schemes >> modeStanley) & 1u;
  if (header) {
    for (int j = 0; j < count; ++j) std::fprintf(f, "%s,", columns[j]);
    std::fprintf(f, "agv,mode,k,t,s,theta,x,y,phi,kappa,u,ds,dtheta,dx,dy,dphi,dkappa,du,d%s\n", front ? ",e_F" : "");
  }
  for (int a = 0; a < NAGV; ++a) {
    for (int m = 0; m < NRUN; ++m) {
      if (!iscprun(runmodeof(m)) && !((schemes >> m) & 1u)) continue;
      const int c = store.count[a][m];
      for (int k = 0; k <= c; ++k) {
        const double t = (k == c) ? store.endTime[a][m] : k * dt;
        for (int j = 0; j < count; ++j) std::fprintf(f, "%.10g,", values[j]);
        std::fprintf(f, "%d,%d,%d,%.10g", a + 1, m, k, t);
        const TrajectorySample& ts = store.traj[m][a][k];
        for (int j = 0; j < 7; ++j) std::fprintf(f, ",%.10g", ts.v[j]);
        if (!iscprun(runmodeof(m))) {
          const DeviationSample& ds = store.dev[m - 2][a][k];
          for (int j = 0; j < 8; ++j) std::fprintf(f, ",%.10g", ds.v[j]);
        } else {
          std::fputs(",,,,,,,,", f);
        }
        if (front) {
          if (runmodeof(m) == modeStanley) std::fprintf(f, ",%.10g", store.frontOffset[a][k]);
          else std::fputc(',', f);
        }
        std::fputc('\n', f);
      }
    }
  }
  return std::ferror(f) ? 0 : 1;
}

