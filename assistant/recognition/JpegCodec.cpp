#include "assistant/recognition/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg ends a failed call through its error exit, which must not return. Ours jumps back to
// Trapped, below every frame that owns an object with a destructor, so nothing is skipped but
// libjpeg's own frames and the step's.
struct JpegErrorTrap {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    bool warned = false;
    char message[JMSG_LENGTH_MAX] = {};
};

JpegErrorTrap& TrapOf(j_common_ptr decoder)
{
    return *reinterpret_cast<JpegErrorTrap*>(decoder->err);
}

[[noreturn]] void JumpOnError(j_common_ptr decoder)
{
    JpegErrorTrap& trap = TrapOf(decoder);
    decoder->err->format_message(decoder, trap.message);
    std::longjmp(trap.jump, 1);
}

// Level -1 is a warning about damaged data; the others are trace lines, kept quiet.
void NoteWarning(j_common_ptr decoder, int level)
{
    JpegErrorTrap& trap = TrapOf(decoder);
    if (level >= 0 || trap.warned)
        return;
    trap.warned = true;
    decoder->err->format_message(decoder, trap.message);
}

// Runs one step of libjpeg calls; false when one of them failed. The step must hold no object
// with a destructor.
template <class Step>
bool Trapped(JpegErrorTrap& trap, const Step& step)
{
    if (setjmp(trap.jump) != 0)
        return false;
    step();
    return true;
}

// libjpeg's state and memory, released on every way out.
struct JpegDecoder {
    jpeg_decompress_struct info{};
    bool created = false;
    JpegDecoder() = default;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
    ~JpegDecoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// OpenCV's conversion of a CMYK pixel, stored as libjpeg hands it over.
void CmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int k = cmyk[3];
        bgr[2] = static_cast<std::uint8_t>(k - ((255 - cmyk[0]) * k >> 8));
        bgr[1] = static_cast<std::uint8_t>(k - ((255 - cmyk[1]) * k >> 8));
        bgr[0] = static_cast<std::uint8_t>(k - ((255 - cmyk[2]) * k >> 8));
    }
}

} // namespace

cv::Mat DecodeJpeg(std::span<const std::uint8_t> bytes, bool color, std::string& error)
{
    JpegErrorTrap trap;
    JpegDecoder decoder;
    decoder.info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpOnError;
    trap.manager.emit_message = NoteWarning;
    jpeg_decompress_struct* info = &decoder.info;
    const bool headerRead = Trapped(trap, [&] {
        jpeg_create_decompress(info);
        decoder.created = true;
        jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(info, TRUE);
    });
    const bool cmyk = headerRead && info->num_components == 4;
    const bool threeChannels = color || (headerRead && info->num_components > 1);
    if (headerRead) {
        info->out_color_space = cmyk ? JCS_CMYK : threeChannels ? JCS_EXT_BGR : JCS_GRAYSCALE;
    }
    if (!headerRead || !Trapped(trap, [&] { jpeg_start_decompress(info); })) {
        error = trap.message;
        return {};
    }
    cv::Mat image(static_cast<int>(info->output_height), static_cast<int>(info->output_width),
                  threeChannels ? CV_8UC3 : CV_8UC1);
    std::vector<std::uint8_t> cmykRow(cmyk ? std::size_t{info->output_width} * 4 : 0);
    const bool read = Trapped(trap, [&] {
        while (info->output_scanline < info->output_height) {
            std::uint8_t* row = image.ptr<std::uint8_t>(static_cast<int>(info->output_scanline));
            JSAMPROW target = cmyk ? cmykRow.data() : row;
            jpeg_read_scanlines(info, &target, 1);
            if (cmyk)
                CmykToBgr(cmykRow.data(), row, info->output_width);
        }
        jpeg_finish_decompress(info);
    });
    if (!read || trap.warned) {
        error = trap.message;
        return {};
    }
    return image;
}
