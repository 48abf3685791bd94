// Reading the cells that hold no text of their own (text drawn as strokes) from close renderings
// of them, for the records of a set; one engine for the whole set, loaded when first needed.
#pragma once

#include "vector/PageRecord.h"

#include <QString>

#include <memory>

namespace vector {

class CloseReader final {
  public:
    // `pdfPath`: the set; `zoom` the zoom the pending areas are given at.
    CloseReader(QString pdfPath, int zoom);
    ~CloseReader();
    CloseReader(const CloseReader&) = delete;
    CloseReader& operator=(const CloseReader&) = delete;

    // Reads the title and number the record leaves pending; a cell that cannot be rendered or
    // read stays without text.
    void Complete(PageRecord& record);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vector
