// PNG files for captures and the images that tests compare against, through
// libpng's simplified interface (which checks every length itself).
#include <png.h>

#include <cstring>

#include <platform/headless.h>

BOOL PnWritePng(const char* path, const std::vector<uint32_t>& pixels, int width, int height) {
    // The pixel count must match exactly, because the loop and libpng both rely on the buffer
    // holding width * height pixels.
    if (!path || width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return FALSE;
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Splits 0x00RRGGBB into bytes in file order: 0x00336699 becomes 0x33, 0x66, 0x99. The top
        // byte is dropped.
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
    // A row stride of 0 tells libpng that the rows are packed without padding, as they are in rgb.
    const int written = png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return written ? TRUE : FALSE;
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
