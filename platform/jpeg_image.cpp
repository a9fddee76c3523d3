#include "platform/jpeg_image.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace orvek {

namespace {

// libjpeg's own error exit ends the process; ours jumps back to the decoder.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void JumpOnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

extern "C" void IgnoreMessage(j_common_ptr) { }

// The pixel layout that the image format RGB32 has in memory (0xffRRGGBB as a 32-bit
// word), with the fourth byte set to 0xff by the decoder.
constexpr J_COLOR_SPACE kRgb32Layout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Decodes into Image, made here in the format the screen takes without conversion
// (RGB32). Only plain data lives in this frame, since a jump back skips destructors;
// the image belongs to the caller.
struct DecodeResult {
    bool ok = false;
};

constexpr long kMaxPixels = 64L * 1024 * 1024;

DecodeResult DecodeInto(const unsigned char* data, unsigned long size, QImage* image, char* message)
{
    DecodeResult result;
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.output_message = IgnoreMessage;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
        message[JMSG_LENGTH_MAX - 1] = '\0';
        jpeg_destroy_decompress(&info);
        result.ok = false;
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = kRgb32Layout;
    jpeg_start_decompress(&info);
    if (info.output_components != 4 || long(info.output_width) * long(info.output_height) > kMaxPixels) {
        std::strncpy(message, "unsupported picture size or colour layout", JMSG_LENGTH_MAX - 1);
        jpeg_destroy_decompress(&info);
        return result;
    }
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image->isNull()) {
        std::strncpy(message, "out of memory", JMSG_LENGTH_MAX - 1);
        jpeg_destroy_decompress(&info);
        return result;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Corrupt or truncated data only raises warnings; a picture with gaps is not shown.
    if (errors.base.num_warnings > 0) {
        std::strncpy(message, "damaged picture data", JMSG_LENGTH_MAX - 1);
        jpeg_destroy_decompress(&info);
        return result;
    }
    result.ok = true;
    jpeg_destroy_decompress(&info);
    return result;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data, QString* error)
{
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty picture");
        return QImage();
    }
    QImage image;
    char message[JMSG_LENGTH_MAX] = {};
    const DecodeResult result = DecodeInto(reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<unsigned long>(data.size()), &image, message);
    if (!result.ok) {
        if (error)
            *error = QString::fromLocal8Bit(message);
        return QImage();
    }
    return image;
}

QImage LoadJpegFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return QImage();
    }
    return DecodeJpeg(file.readAll(), error);
}

} // namespace orvek
