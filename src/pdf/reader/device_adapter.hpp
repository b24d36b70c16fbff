#pragma once

#include <OutputDev.h>

#include <memory>

#include "pdf/reader/device.hpp"

class PDFDoc;

namespace talvine::pdf {

/// A Poppler output device that describes the pages of one document to a device each. It decodes
/// no image and runs no pattern or shading.
class PageOutput : public OutputDev {
public:
    /// What follows is a new page, for `device`. What Poppler keeps of the document, such as the
    /// colour transforms of its profiles, which are costly to build, serves the next page too.
    virtual void describe_to(Device& device) = 0;
    /// Whether the page, since `describe_to`, drew more forms, text and images than a page may.
    /// The interpreter stops soon after, where `stop_drawing` is its check for an abort.
    [[nodiscard]] virtual bool drew_too_much() const = 0;

    static bool stop_drawing(void* output) {
        return static_cast<const PageOutput*>(output)->drew_too_much();
    }
};

std::unique_ptr<PageOutput> make_page_output(PDFDoc& file);

}  // namespace talvine::pdf
