#include "pdfexport/PageSaver.h"

#include "imaging/ImageFile.h"

namespace pdfexport {

PageSaver::~PageSaver() {
    Finish();
}

std::optional<SavedPage> PageSaver::Submit(const QImage& picture, const QString& path) {
    std::optional<SavedPage> previous = Finish();
    pendingPath_ = path;
    // The image is shared, not copied: the caller only replaces its own handle afterwards.
    pending_ = std::async(std::launch::async,
                          [picture, path] { return imaging::SaveImageFile(picture, path); });
    return previous;
}

std::optional<SavedPage> PageSaver::Finish() {
    if (!pending_.valid()) return std::nullopt;
    return SavedPage{pendingPath_, pending_.get()};
}

}  // namespace pdfexport
