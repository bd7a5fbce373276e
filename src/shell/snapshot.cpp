#include "shell/snapshot.h"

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

int savePicture(const char* base, const unsigned char* rgb, int width, int height, char name[maxPictureName]) {
  int fd = -1;
  for (int n = 1; n <= maxPictureSuffix && fd < 0; n++) {
    if (n == 1)
      std::snprintf(name, maxPictureName, "%s.png", base);
    else
      std::snprintf(name, maxPictureName, "%s-%d.png", base, n);
    fd = createNew(name);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    say(conOut, txCannotSave, name, std::strerror(errno));
    std::fflush(conOut);
    return 0;
  }
  FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    const int why = errno;
    close(fd);
    unlink(name);
    say(conOut, txCannotSave, name, std::strerror(why));
    std::fflush(conOut);
    return 0;
  }
  pngError[0] = '\0';
  errno = 0;
  const int written = writePng(out, rgb, width, height);
  const int writeError = errno;
  errno = 0;
  const int closed = std::fclose(out) == 0;
  const int why = !written ? writeError : errno;
  if (!written || !closed) {
    unlink(name);
    // The system's reason (a full disk) says more than the library's "Write Error".
    const char* reason = why != 0 ? std::strerror(why) : (pngError[0] != '\0' ? pngError : std::strerror(EIO));
    say(conOut, txCannotSave, name, reason);
    std::fflush(conOut);
    return 0;
  }
  say(conOut, txSaved, name);
  std::fflush(conOut);
  return 1;
}
