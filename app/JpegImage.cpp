/*
 * Decodes JPEG bytes held in memory into an RGB image with three bytes per pixel, using libjpeg. A
 * fatal libjpeg error goes to onError, which stores the formatted message and longjmps back to the
 * setjmp in decodeJpeg. There the decompressor is destroyed and a null image is returned. Warnings
 * go to a handler that drops them.
 */
#include "app/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace app {

namespace {

    // base must stay the first member, because libjpeg hands back only the jpeg_error_mgr pointer
    // and onError casts it to the whole ErrorManager.
    struct ErrorManager {
        jpeg_error_mgr base;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };

    // libjpeg would end the process on a damaged picture; jump back to the caller instead.
    [[noreturn]] void onError(j_common_ptr info)
    {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        (*info->err->format_message)(info, manager->message);
        std::longjmp(manager->jump, 1);
    }

    void onMessage(j_common_ptr, int) { }

} // namespace

QImage decodeJpeg(const QByteArray& data, QString* error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("No picture data");
        return {};
    }
    jpeg_decompress_struct info {};
    ErrorManager manager {};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = onError;
    manager.base.emit_message = onMessage;
    // Everything the jump may skip is declared before it; the image is filled row by row.
    QImage image;
    // setjmp returns 0 on the first pass; a later longjmp from onError comes back here with 1 and
    // takes the failure branch.
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&info);
        if (error)
            *error = QString::fromLocal8Bit(manager.message);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(
        &info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

} // namespace app
