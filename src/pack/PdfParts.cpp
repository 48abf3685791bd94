/*
 * Makes the PDF objects that a bound document consists of and writes the finished document to
 * disk. Image bytes are not copied into the object model: each stream holds a callback that
 * delivers them when the writer asks. The writer's output goes through a small pipeline into a
 * QSaveFile, so the target appears only after a successful commit. Helpers that add to the
 * catalogue or trailer change the given QPDF directly and have to run before the write.
 */
#include "pack/PdfParts.h"

#include <QSaveFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <stdexcept>
#include <string>

namespace pack {

namespace {

// qpdf's output into a QSaveFile; a failed write stops the writer with an exception.
class SaveFilePipeline final : public Pipeline {
  public:
    // Only a reference is kept, so the file must outlive the pipeline.
    explicit SaveFilePipeline(QSaveFile& file) : Pipeline("save file", nullptr), file_(file) {}

    // QSaveFile reports an error as -1 or a short count, and both differ from `length`. The
    // exception passes through qpdf and is caught in WritePdf, which abandons the file.
    void write(unsigned char const* data, size_t length) override {
        if (file_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) !=
            static_cast<qint64>(length))
            throw std::runtime_error(file_.errorString().toStdString());
    }
    // Nothing to flush here: WritePdf commits the file once the writer has returned.
    void finish() override {}

  private:
    QSaveFile& file_;
};

QPDFObjectHandle Name(const char* name) {
    return QPDFObjectHandle::newName(name);
}

// A stream whose bytes are handed to the writer when it gets to them; the QByteArray is shared,
// not copied.
QPDFObjectHandle StreamOf(QPDF& pdf, const QByteArray& bytes, QPDFObjectHandle filter,
                          QPDFObjectHandle decodeParms) {
    QPDFObjectHandle stream = pdf.newStream();
    // The lambda captures its own QByteArray, so the bytes stay alive until the document is
    // written, even if the PageImage is gone by then.
    stream.replaceStreamData(
        [bytes](Pipeline* pipeline) {
            pipeline->write(reinterpret_cast<const unsigned char*>(bytes.constData()),
                            static_cast<size_t>(bytes.size()));
            pipeline->finish();
        },
        filter, decodeParms);
    return stream;
}

}  // namespace

// toStdString gives UTF-8, which is what newUnicodeString expects; it then chooses a PDF text
// encoding that can hold the characters.
QPDFObjectHandle PdfText(const QString& text) {
    return QPDFObjectHandle::newUnicodeString(text.toStdString());
}

QPDFObjectHandle ImageObject(QPDF& pdf, const PageImage& image) {
    // Parameters that stay null mean the filter runs with its defaults, as for JPEG data and for
    // Flate data without row predictors.
    QPDFObjectHandle filter = QPDFObjectHandle::newNull();
    QPDFObjectHandle decodeParms = QPDFObjectHandle::newNull();
    if (image.filter == StreamFilter::Dct) {
        filter = Name("/DCTDecode");
    } else {
        filter = Name("/FlateDecode");
        if (image.pngPredictor) {
            decodeParms = QPDFObjectHandle::newDictionary();
            // 15 announces PNG prediction, with the filter type byte of each row naming the method
            // used. The reader finds the rows from the three values below: 1654 columns of 1-bit
            // grey take 207 bytes, plus the filter type byte.
            decodeParms.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
            decodeParms.replaceKey("/Colors", QPDFObjectHandle::newInteger(image.Components()));
            decodeParms.replaceKey("/BitsPerComponent",
                                   QPDFObjectHandle::newInteger(image.bitsPerComponent));
            decodeParms.replaceKey("/Columns", QPDFObjectHandle::newInteger(image.width));
        }
    }
    QPDFObjectHandle stream = StreamOf(pdf, image.data, filter, decodeParms);
    // The handle refers to the stream's own dictionary, so keys set here land in the stream beside
    // its filter entries.
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", Name("/XObject"));
    dict.replaceKey("/Subtype", Name("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(image.bitsPerComponent));
    switch (image.colourSpace) {
        case ColourSpace::Grey:
            dict.replaceKey("/ColorSpace", Name("/DeviceGray"));
            break;
        case ColourSpace::Rgb:
            dict.replaceKey("/ColorSpace", Name("/DeviceRGB"));
            break;
        case ColourSpace::Indexed: {
            QPDFObjectHandle indexed = QPDFObjectHandle::newArray();
            indexed.appendItem(Name("/Indexed"));
            indexed.appendItem(Name("/DeviceRGB"));
            // Indexed wants the highest valid index, not the number of entries: a palette of 768
            // bytes has 256 entries and gives 255.
            indexed.appendItem(QPDFObjectHandle::newInteger(image.palette.size() / 3 - 1));
            indexed.appendItem(QPDFObjectHandle::newString(image.palette.toStdString()));
            dict.replaceKey("/ColorSpace", indexed);
            break;
        }
    }
    return stream;
}

// Builds a flat list of bookmarks, one per page. `titles` is indexed in step with `pages` and must
// be at least as long.
QPDFObjectHandle Outline(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages,
                         const std::vector<QString>& titles) {
    // The root and the items are indirect objects because they refer to one another in cycles,
    // which direct objects cannot do.
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", Name("/Outlines"));
    QPDFObjectHandle previous;
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        destination.appendItem(pages[i]);
        destination.appendItem(Name("/Fit"));
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", PdfText(titles[i]));
        item.replaceKey("/Parent", outlines);
        item.replaceKey("/Dest", destination);
        // The items form a doubly linked list. `previous` is uninitialized only on the first
        // round, when the item becomes /First instead of being linked to a predecessor.
        if (previous.isInitialized()) {
            item.replaceKey("/Prev", previous);
            previous.replaceKey("/Next", item);
        } else {
            outlines.replaceKey("/First", item);
        }
        previous = item;
    }
    // With no pages there is neither /First nor /Last, and the count is 0.
    if (previous.isInitialized()) outlines.replaceKey("/Last", previous);
    outlines.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    return outlines;
}

void AddPdfaParts(QPDF& pdf, const DocumentMetadata& metadata) {
    QPDFObjectHandle root = pdf.getRoot();
    const QByteArray xmp = PdfaXmpPacket(metadata);
    // qpdf leaves metadata streams uncompressed, as PDF/A wants them.
    QPDFObjectHandle packet = pdf.newStream(xmp.toStdString());
    packet.getDict().replaceKey("/Type", Name("/Metadata"));
    packet.getDict().replaceKey("/Subtype", Name("/XML"));
    root.replaceKey("/Metadata", packet);

    QPDFObjectHandle profile = pdf.newStream(SrgbProfile().toStdString());
    // /N is the number of colour components in the profile, 3 for RGB, and has to match the
    // profile data.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", Name("/OutputIntent"));
    // This subtype name is used for PDF/A-2 as well, despite the 1 in it.
    intent.replaceKey("/S", Name("/GTS_PDFA1"));
    intent.replaceKey("/OutputConditionIdentifier",
                      QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/DestOutputProfile", profile);
    QPDFObjectHandle intents = QPDFObjectHandle::newArray();
    intents.appendItem(intent);
    root.replaceKey("/OutputIntents", intents);
}

void AddDocumentInfo(QPDF& pdf, const DocumentMetadata& metadata) {
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/Title", PdfText(metadata.title));
    info.replaceKey("/Producer", PdfText(metadata.producer));
    // Both dates come from `created`, just as in the XMP packet; changing one place alone would
    // make the two disagree.
    info.replaceKey("/CreationDate", PdfText(PdfDate(metadata.created)));
    info.replaceKey("/ModDate", PdfText(PdfDate(metadata.created)));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
}

// Returns an empty string on success. Until the commit, output goes to a temporary file and a file
// already at `path` is left as it was.
QString WritePdf(QPDF& pdf, bool pdfa, const QString& path, bool objectStreams) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    try {
        // Declared before the writer, which holds a pointer to it, so it is destroyed after the
        // writer.
        SaveFilePipeline output(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&output);
        // Streams are written exactly as given: no decoding, no recompression.
        writer.setDecodeLevel(qpdf_dl_none);
        // This affects streams that have no filter yet, such as page contents and the colour
        // profile.
        writer.setCompressStreams(true);
        writer.setMinimumPDFVersion("1.7");
        // PDF/A requires an end-of-line marker before each endstream keyword.
        writer.setNewlineBeforeEndstream(pdfa);
        // Object streams pack the objects that are not streams together and compress them, for a
        // smaller file.
        if (objectStreams) writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
    } catch (const std::exception& error) {
        file.cancelWriting();
        return QStringLiteral("cannot write %1: %2")
            .arg(path, QString::fromStdString(error.what()));
    }
    // The commit moves the temporary file into place and can still fail, so its result decides
    // success.
    if (!file.commit()) return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return QString();
}

}  // namespace pack
