#pragma once

#include <array>
#include <cstdio>

// libjpeg's headers rely on this order.
#include <jpeglib.h>

#include <jerror.h>

#include "core/imaging/codecs/error_trap.hpp"

namespace talvine::imaging::codecs {

/// A libjpeg error manager that prints nothing and reports to its trap.
struct JpegErrors : jpeg_error_mgr {
    ErrorTrap trap;

    JpegErrors() {
        jpeg_std_error(this);
        error_exit = raise_current;
        emit_message = [](j_common_ptr codec, int) {
            // Of a truncated file libjpeg only warns, and then fills the picture up with grey.
            const int code = codec->err->msg_code;
            if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) raise_current(codec);
        };
    }

    static ErrorTrap& trap_of(j_common_ptr codec) {
        return static_cast<JpegErrors*>(codec->err)->trap;
    }

private:
    [[noreturn]] static void raise_current(j_common_ptr codec) {
        std::array<char, JMSG_LENGTH_MAX> message{};
        codec->err->format_message(codec, message.data());
        trap_of(codec).raise(message.data());
    }
};

}  // namespace talvine::imaging::codecs
