// PNG files for captures and the images that tests compare against, through
// libpng's simplified interface (which checks every length itself).
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <platform/headless.h>

namespace {

// A picture is written whole beside the file it replaces and renamed over it only
// once complete, so a full disk, a file-size limit or a crash leaves the old
// picture as it was instead of a truncated one.
bool write_whole_file(const std::string& path, const png_image& description, const uint8_t* rgb) {
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && realpath(path.c_str(), resolved))
        target = resolved; // replace what the link names, not the link
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string scratch = folder + "/." + name + ".XXXXXX";
    const int fd = mkstemp(scratch.data());
    if (fd < 0)
        return false;
    const mode_t mask = umask(0);
    umask(mask);
    bool written = fchmod(fd, 0666 & ~mask) == 0;
    FILE* file = written ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        close(fd);
        unlink(scratch.c_str());
        return false;
    }
    png_image image = description;
    written = png_image_write_to_stdio(&image, file, 0, rgb, 0, nullptr) != 0;
    png_image_free(&image);
    written = fflush(file) == 0 && written && fsync(fileno(file)) == 0;
    written = fclose(file) == 0 && written;
    if (!written || rename(scratch.c_str(), target.c_str()) != 0) {
        unlink(scratch.c_str());
        return false;
    }
    return true;
}

} // namespace

BOOL PnWritePng(const char* path, const std::vector<uint32_t>& pixels, int width, int height) {
    if (!path || !*path || width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return FALSE;
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return write_whole_file(path, image, rgb.data()) ? TRUE : FALSE;
}

// The outputs are written after decoding has succeeded, so a failed read leaves the caller's
// pixels and size unchanged.
BOOL PnReadPng(const char* path, std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!path)
        return FALSE;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return FALSE;
    // Refuse images larger than any screen the platform handles before allocating.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return FALSE;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 3 bytes a pixel, so
    // 100x50 takes 15000.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return FALSE;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The reverse of the split in PnWritePng, with the top byte left at 0.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    png_image_free(&image);
    return TRUE;
}
