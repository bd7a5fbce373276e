#include "app/snapshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "base/catalogue.h"
#include "console/conio.h"

namespace {

// Opens a file of that name only if none exists yet; the descriptor, or -1 with errno.
int createNew(const char* name) { return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

// libpng reports a failure by a long jump back into writePng; the message it gives is kept.
char pngError[160];

void onPngError(png_structp png, png_const_charp message) {
  std::snprintf(pngError, sizeof pngError, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The picture into an open file; 1 when every byte reached it.
int writePng(FILE* out, const unsigned char* rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (png == nullptr) return 0;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return 0;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < height; row++)
    png_write_row(png, rgb + static_cast<size_t>(row) * static_cast<size_t>(width) * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 1;
}

}  // namespace

namespace {

// Prints why a file could not be saved; always 0.
int refuse(const char* name, int why, const char* detail) {
  // The system's reason (a full disk) says more than the library's "Write Error".
  const char* reason = why != 0 ? std::strerror(why) : (detail != nullptr && detail[0] != '\0' ? detail : std::strerror(EIO));
  say(conOut, txCannotSave, name, reason);
  std::fflush(conOut);
  return 0;
}

// The SVG document into an open file, which it closes; the errno of a failure, or 0.
int writeSvgFile(int fd, const char* svg, long bytes) {
  int why = 0;
  for (long at = 0; at < bytes && why == 0;) {
    const ssize_t n = write(fd, svg + at, static_cast<size_t>(bytes - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) why = n < 0 ? errno : EIO;
    else at += n;
  }
  if (close(fd) != 0 && why == 0) why = errno;
  return why;
}

}  // namespace

int savePicture(const char* base, const unsigned char* rgb, int width, int height, const char* svg, long svgBytes,
                char pngName[maxPictureName], char svgName[maxPictureName]) {
  int fd = -1, svgFd = -1;
  for (int n = 1; n <= maxPictureSuffix && svgFd < 0; n++) {
    if (n == 1) {
      std::snprintf(pngName, maxPictureName, "%s.png", base);
      std::snprintf(svgName, maxPictureName, "%s.svg", base);
    } else {
      std::snprintf(pngName, maxPictureName, "%s-%d.png", base, n);
      std::snprintf(svgName, maxPictureName, "%s-%d.svg", base, n);
    }
    fd = createNew(pngName);
    if (fd < 0 && errno != EEXIST) return refuse(pngName, errno, nullptr);
    if (fd < 0) continue;
    svgFd = createNew(svgName);
    if (svgFd >= 0) break;
    const int why = errno;
    close(fd);
    unlink(pngName);
    fd = -1;
    if (why != EEXIST) return refuse(svgName, why, nullptr);
  }
  if (fd < 0) return refuse(pngName, EEXIST, nullptr);
  FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    const int why = errno;
    close(fd);
    close(svgFd);
    unlink(pngName);
    unlink(svgName);
    return refuse(pngName, why, nullptr);
  }
  pngError[0] = '\0';
  errno = 0;
  const int written = writePng(out, rgb, width, height);
  const int writeError = errno;
  errno = 0;
  const int closed = std::fclose(out) == 0;
  const int why = !written ? writeError : errno;
  if (!written || !closed) {
    close(svgFd);
    unlink(pngName);
    unlink(svgName);
    return refuse(pngName, why, pngError);
  }
  const int svgWhy = writeSvgFile(svgFd, svg, svgBytes);
  if (svgWhy != 0) {
    unlink(pngName);
    unlink(svgName);
    return refuse(svgName, svgWhy, nullptr);
  }
  say(conOut, txSaved, pngName, svgName);
  std::fflush(conOut);
  return 1;
}
