/*
 * Reads Windows metafiles and draws them with a QPainter. Parsing checks the headers and copies
 * the records; playing then walks those records in order, and each one either changes a device
 * context, fills or empties a slot of an object table, or draws. The device context is the one
 * source of truth: drawing code derives transform, pen and brush from it at the moment of drawing,
 * while the clip is pushed to the painter whenever it changes. Records that can't be played are
 * counted by function number and the walk goes on; a record with an impossible size ends it and
 * marks the report as damaged.
 */
#include "platform/formats/metafile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
// The standard header is nine words, the value ParseMetafile insists on; the first record starts
// right behind it.
constexpr size_t kHeaderSize = 18;

// The record functions the player knows.
enum Function : uint16_t {
    MetaEof = 0x0000,
    MetaSaveDc = 0x001E,
    MetaRealizePalette = 0x0035,
    MetaSetPalEntries = 0x0037,
    MetaCreatePalette = 0x00F7,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetRop2 = 0x0104,
    MetaSetRelAbs = 0x0105,
    MetaSetPolyFillMode = 0x0106,
    MetaSetStretchBltMode = 0x0107,
    MetaSetTextCharExtra = 0x0108,
    MetaRestoreDc = 0x0127,
    MetaResizePalette = 0x0139,
    MetaDibCreatePatternBrush = 0x0142,
    MetaSetLayout = 0x0149,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaDeleteObject = 0x01F0,
    MetaCreatePatternBrush = 0x01F9,
    MetaSetBkColor = 0x0201,
    MetaSetTextColor = 0x0209,
    MetaSetTextJustification = 0x020A,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaSetViewportOrg = 0x020D,
    MetaSetViewportExt = 0x020E,
    MetaOffsetWindowOrg = 0x020F,
    MetaOffsetViewportOrg = 0x0211,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaSetMapperFlags = 0x0231,
    MetaSelectPalette = 0x0234,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaScaleWindowExt = 0x0410,
    MetaScaleViewportExt = 0x0412,
    MetaExcludeClipRect = 0x0415,
    MetaIntersectClipRect = 0x0416,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaSetPixel = 0x041F,
    MetaTextOut = 0x0521,
    MetaPolyPolygon = 0x0538,
    MetaPatBlt = 0x061D,
    MetaRoundRect = 0x061C,
    MetaCreateRegion = 0x06FF,
    MetaArc = 0x0817,
    MetaPie = 0x081A,
    MetaChord = 0x0830,
    MetaDibBitBlt = 0x0940,
    MetaExtTextOut = 0x0A32,
    MetaDibStretchBlt = 0x0B41,
    MetaStretchDib = 0x0F43,
};

// Numbered from 1 as the records store it, so MapAnisotropic is 8. The device context keeps a
// plain int, because a record can hold a number outside this list.
enum MapMode { MapText = 1, MapLoMetric, MapHiMetric, MapLoEnglish, MapHiEnglish, MapTwips, MapIsotropic, MapAnisotropic };

// Raster operations of the bitmap and pattern records.
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcPaint = 0x00EE0086;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kSrcInvert = 0x00660046;
// This one and the two below need no bitmap and are handled by fillPattern; the four above belong
// to drawBitmap. Another operation makes the record count as skipped.
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;

// The largest bitmap decoded: far beyond any picture of the time.
constexpr int64_t kMaxBitmapPixels = 16LL * 1024 * 1024;

// The width is in the picture's units and is scaled at drawing time; 0 still draws a line one
// pixel wide.
struct Pen {
    int style = 0;  // PS_SOLID
    int width = 0;
    QColor colour = Qt::black;
};

// The pattern counts for styles 3 and 5 only, and when it is null the colour is used in its place.
struct Brush {
    int style = 0;  // BS_SOLID
    int hatch = 0;
    QColor colour = Qt::white;
    QImage pattern;
};

// The sign of height matters: positive is the height of the cell, negative that of the characters,
// 0 a default size. The escapement is in tenths of a degree.
struct Font {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face = QStringLiteral("System");
};

// What the object table holds; palettes and regions only keep their slot.
struct GdiObject {
    enum Kind { Pen, Brush, Font, Other } kind = Other;
    // The types are written with platform:: because inside GdiObject the enumerators Pen, Brush
    // and Font hide the type names.
    platform::Pen pen;
    platform::Brush brush;
    platform::Font font;
};

// Everything SaveDC keeps and RestoreDC brings back, copied as a whole. Selected pen, brush and
// font are held by value, so they outlive the deletion of their table entry. A new setting that a
// picture can save must be a member here.
struct DeviceContext {
    int mapMode = MapAnisotropic;
    QPointF windowOrg{0, 0};
    QSizeF windowExt{1, 1};
    QPointF viewportOrg{0, 0};
    QSizeF viewportExt{1, 1};
    Pen pen;
    Brush brush;
    Font font;
    QColor textColour = Qt::black;
    QColor backColour = Qt::white;
    bool opaque = true;       // background mode OPAQUE (2), else TRANSPARENT (1)
    bool winding = false;     // polygon fill mode WINDING (2), else ALTERNATE (1)
    int textAlign = 0;
    QPointF position{0, 0};   // MoveTo, in units of the picture
    QRegion clip;             // device pixels
};

// Red is in the lowest byte, the reverse of QRgb: 0x000000FF is pure red. The top byte is ignored.
QColor colourRef(uint32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A record's parameters: words and double words by word index, each read
// checked against the record's end.
class Params {
public:
    Params(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t words() const { return size_ / 2; }
    bool has(size_t count) const { return count <= words(); }
    // Words are little-endian, and one beyond the end reads as 0, so a short record yields zeros.
    // Code that must tell a missing word from a stored 0 has to ask has() first.
    int16_t s(size_t i) const { return i < words() ? static_cast<int16_t>(data_[2 * i] | data_[2 * i + 1] << 8) : 0; }
    uint16_t u(size_t i) const { return static_cast<uint16_t>(s(i)); }
    uint32_t dword(size_t i) const { return u(i) | static_cast<uint32_t>(u(i + 1)) << 16; }
    // Clamped to the end of the record; use it together with bytesFrom of the same index, which
    // gives the number of bytes left there, 0 when the index is past the end.
    const uint8_t* bytes(size_t wordIndex) const { return data_ + std::min(size_, 2 * wordIndex); }
    size_t bytesFrom(size_t wordIndex) const { return size_ - std::min(size_, 2 * wordIndex); }

private:
    const uint8_t* data_;
    size_t size_;
};

// Works at odd addresses, but checks no length: the caller must know that four bytes are there.
uint32_t le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Run-length packed rows (BI_RLE8, BI_RLE4) into palette indexes, bottom
// row first as the bitmap stores them.
bool unpackRle(const uint8_t* p, size_t n, int width, int height, bool four, std::vector<uint8_t>& indexes)
{
    // Pixels that the data skips or never reaches keep index 0.
    indexes.assign(static_cast<size_t>(width) * height, 0);
    int x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t value) {
        // A run that goes past the right edge is dropped there and not carried into the next row,
        // yet x still advances.
        if (x < width && y < height)
            indexes[static_cast<size_t>(y) * width + x] = value;
        ++x;
    };
    // Data that stops without an end marker is accepted with the rows unpacked so far.
    while (i + 1 < n && y < height) {
        uint8_t count = p[i], value = p[i + 1];
        i += 2;
        // A run repeats one byte. With four bits its two halves alternate, high one first: 05 12
        // gives 1, 2, 1, 2, 1.
        if (count) {
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            // A count of 0 makes the second byte a command: 0 ends the row, 1 ends the bitmap, 2
            // moves right and on by rows, and 3 or more announces that many literal pixels.
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (i + 1 >= n)
                return false;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {
            // Five literal pixels of four bits take 3 bytes, and the step below rounds that up to
            // 4, since literals are padded to an even length.
            size_t bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > n)
                return false;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? p[i + k / 2] & 0x0F : p[i + k / 2] >> 4) : p[i + k]);
            i += (bytes + 1) & ~size_t(1);
        }
    }
    return true;
}

// A device independent bitmap (header, colour table, bits) as an image;
// a null image when it is damaged or of a kind not read.
QImage decodeDib(const uint8_t* p, size_t n, bool paletteIndexes)
{
    // Twelve bytes are the shortest header, so the fields of the core form can be read without
    // further tests.
    if (n < 12)
        return {};
    uint32_t headerSize = le32(p);
    int64_t width = 0, height = 0;
    int bits = 0;
    uint32_t compression = 0, coloursUsed = 0;
    bool core = headerSize == 12;
    if (core) {
        width = le16(p + 4);
        height = le16(p + 6);
        bits = le16(p + 10);
    } else {
        // Forty bytes cover the fields read below, up to coloursUsed at offset 32; a larger header
        // is accepted if it lies whole within the data.
        if (headerSize < 40 || headerSize > n)
            return {};
        width = static_cast<int32_t>(le32(p + 4));
        height = static_cast<int32_t>(le32(p + 8));
        bits = le16(p + 14);
        compression = le32(p + 16);
        coloursUsed = le32(p + 32);
    }
    // A negative height says that the rows are stored from the top. The sign is noted before it is
    // dropped.
    bool topDown = height < 0;
    height = std::llabs(height);
    // Both sides come from 32-bit numbers, so the product can't overflow 64 bits.
    if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels)
        return {};
    size_t at = headerSize;
    std::vector<QRgb> colours;
    // Five bits for each colour, the layout of 16-bit pixels when the bitmap brings no masks of
    // its own.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (compression == 3 && !core && (bits == 16 || bits == 32)) {  // BI_BITFIELDS
        // Behind a 40-byte header the three masks stand between header and bits, so the position
        // moves on by 12. Headers of 52 bytes or more hold them inside, at the same offset 40, and
        // the position stays.
        if (headerSize == 40) {
            if (at + 12 > n)
                return {};
            for (int k = 0; k < 3; ++k)
                masks[k] = le32(p + at + 4 * k);
            at += 12;
        } else if (headerSize >= 52) {
            for (int k = 0; k < 3; ++k)
                masks[k] = le32(p + 40 + 4 * k);
        }
    } else if (bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    } else if (compression != 0 && !(compression == 1 && bits == 8) && !(compression == 2 && bits == 4)) {
        return {};
    }
    if (bits <= 8) {
        // A count of 0, or one larger than the pixel width allows, means the full table: 16
        // entries for four bits.
        size_t count = coloursUsed && coloursUsed <= (1u << bits) ? coloursUsed : (1u << bits);
        // An entry is a 16-bit palette index, a blue-green-red triple in the core form, or the
        // same triple with a fourth byte that is ignored.
        size_t entry = paletteIndexes ? 2 : core ? 3 : 4;
        if (at + count * entry > n)
            return {};
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* c = p + at + k * entry;
            // The stored index is spread over 0 to 255 by the size of the table: with 16 entries
            // index 3 gives 3 * 255 / 15 = 51.
            if (paletteIndexes) {
                // No palette to look the indexes up in: shades of grey.
                int level = static_cast<int>(le16(c) * 255 / std::max<size_t>(1, count - 1)) & 0xFF;
                colours.push_back(qRgb(level, level, level));
            } else {
                colours.push_back(qRgb(c[2], c[1], c[0]));
            }
        }
        at += count * entry;
        // A short table is filled up with black, so that a pixel whose index lies beyond the
        // stored colours still finds an entry.
        colours.resize(size_t(1) << bits, qRgb(0, 0, 0));
    } else if (bits != 16 && bits != 24 && bits != 32) {
        return {};
    }

    // Rows are padded to a multiple of four bytes: ten pixels of 24 bits are 240 bits, or 30
    // bytes, and take 32.
    size_t stride = static_cast<size_t>(((width * bits + 31) / 32) * 4);
    bool packed = compression == 1 || compression == 2;
    // Unpacked bits must all be there before any memory is taken for them.
    if (!packed && at + stride * height > n)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Stored row 0 is the lowest one unless the bitmap is top-down: with height 4 it becomes image
    // row 3.
    auto rowOf = [&](int64_t stored) { return static_cast<int>(topDown ? stored : height - 1 - stored); };
    if (packed) {
        std::vector<uint8_t> indexes;
        if (!unpackRle(p + at, n - at, static_cast<int>(width), static_cast<int>(height), compression == 2, indexes))
            return {};
        for (int64_t y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(rowOf(y)));
            for (int64_t x = 0; x < width; ++x)
                line[x] = colours[indexes[static_cast<size_t>(y * width + x)] % colours.size()];
        }
        return image;
    }
    // Isolates the bits of one colour and stretches them to 0 to 255. Mask 0x03E0 and value 0x0200
    // give shift 5, top 31 and 16 * 255 / 31 = 131. The test for an empty mask is needed because
    // the search for its lowest bit would not end.
    auto channel = [](uint32_t value, uint32_t mask) {
        if (!mask)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        uint32_t top = mask >> shift;
        return static_cast<int>(((value & mask) >> shift) * 255 / top);
    };
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = p + at + stride * y;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(rowOf(y)));
        for (int64_t x = 0; x < width; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit of its byte, and for four bits below the
                // higher half.
                line[x] = colours[(row[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                line[x] = colours[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
                break;
            case 8:
                line[x] = colours[row[x]];
                break;
            case 16: {
                uint32_t v = le16(row + 2 * x);
                line[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                break;
            }
            case 24:
                // The bytes are stored blue, green, red.
                line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                uint32_t v = le32(row + 4 * x);
                line[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                break;
            }
            }
        }
    }
    return image;
}

// Plays one picture one time: context, saved states and report start with the object and are not
// reset by play(). It keeps references to the painter and the metafile, so both must outlive it.
class Player {
public:
    Player(QPainter& painter, const Metafile& metafile, const QRect& viewport)
        : painter_(painter), metafile_(metafile), base_(painter.transform()), origin_(viewport.topLeft())
    {
        // At first the frame of a placeable file is stretched over the viewport: a frame 1000
        // units wide in a viewport of 200 gives a scale of 0.2. Without a usable frame one unit is
        // one pixel until the records set their own extents.
        dc_.viewportOrg = origin_;
        dc_.viewportExt = viewport.size();
        if (metafile.frame && metafile.frame->width() && metafile.frame->height()) {
            dc_.windowOrg = metafile.frame->topLeft();
            dc_.windowExt = metafile.frame->size();
        } else {
            dc_.windowExt = viewport.size();
        }
        // The clip starts as the viewport in device pixels, with the painter's own transform
        // already applied, because applyClip sets it with no transform in force.
        dc_.clip = QRegion(base_.mapRect(viewport));
    }

    MetafileReport play()
    {
        // Records change transform, clip, pen and brush at will. The loop below leaves by break,
        // not by return, so the matching restore is reached for damaged pictures too.
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        applyClip();
        const std::string& records = metafile_.records;
        const auto* data = reinterpret_cast<const uint8_t*>(records.data());
        // Read without a length test: the records must begin with the full 18-byte header, as
        // ParseMetafile makes sure.
        size_t numberOfObjects = le16(data + 10);
        objects_.assign(numberOfObjects, nullptr);
        for (size_t at = kHeaderSize; at < records.size();) {
            // A record has at least six bytes: a 32-bit size in words, which counts these six
            // bytes too, and a 16-bit function.
            if (records.size() - at < 6) {
                report_.damaged = true;
                break;
            }
            // Doubled in 64 bits, since a size of 0x80000001 words would wrap round to 2 in 32.
            uint64_t size = static_cast<uint64_t>(le32(data + at)) * 2;
            uint16_t function = le16(data + at + 4);
            // Tested before the size, so the size field of the closing record has no influence.
            if (function == MetaEof)
                break;
            // A size below six would leave the walk standing still or inside the record's own
            // head. The upper bound is a subtraction from the total, so it can't overflow.
            if (size < 6 || size > records.size() - at) {
                report_.damaged = true;
                break;
            }
            // A LineTo of 5 words is 10 bytes, which leaves 4 bytes, or two parameter words.
            Params params(data + at + 6, static_cast<size_t>(size) - 6);
            if (record(function, params))
                ++report_.played;
            else
                ++report_.skipped[function];
            at += static_cast<size_t>(size);
        }
        painter_.restore();
        return report_;
    }

private:
    // The mapping of the picture's units onto device pixels.
    QTransform mapping() const
    {
        double sx = 1, sy = 1;
        switch (dc_.mapMode) {
        case MapAnisotropic:
        case MapIsotropic:
            // A window extent of 0 falls back to scale 1 and avoids a division by zero.
            sx = dc_.windowExt.width() ? dc_.viewportExt.width() / dc_.windowExt.width() : 1;
            sy = dc_.windowExt.height() ? dc_.viewportExt.height() / dc_.windowExt.height() : 1;
            // Equal scales keep circles round: the smaller size wins on both axes and the signs
            // survive, so 2 and -0.5 become 0.5 and -0.5.
            if (dc_.mapMode == MapIsotropic) {
                double scale = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(scale, sx);
                sy = std::copysign(scale, sy);
            }
            break;
        case MapLoMetric:
            // The fixed modes assume 96 pixels to the inch: 254 tenths of a millimetre, or 1440
            // twips, give 96. Their y axis points up, hence the negative scale.
            sx = 96 / 254.0, sy = -sx;
            break;
        case MapHiMetric:
            sx = 96 / 2540.0, sy = -sx;
            break;
        case MapLoEnglish:
            sx = 0.96, sy = -sx;
            break;
        case MapHiEnglish:
            sx = 0.096, sy = -sx;
            break;
        case MapTwips:
            sx = 96 / 1440.0, sy = -sx;
            break;
        default:
            break;
        }
        // Puts the window origin on the viewport origin: with origins 100 and 10 and scale 0.2 the
        // offset is 10 - 20 = -10, and x = 100 lands on 10. The painter's original transform is
        // applied after that.
        return QTransform(sx, 0, 0, sy, dc_.viewportOrg.x() - dc_.windowOrg.x() * sx,
                          dc_.viewportOrg.y() - dc_.windowOrg.y() * sy)
               * base_;
    }

    QPointF toDevice(QPointF point) const { return mapping().map(point); }
    // Measures a mapped line, so the offsets cancel out and the result is never negative,
    // whichever way the axis runs. The sign of a font height has to be tested before it goes
    // through here.
    double deviceWidth(double units) const { return std::abs(mapping().map(QLineF(0, 0, units, 0)).length()); }
    double deviceHeight(double units) const { return std::abs(mapping().map(QLineF(0, 0, 0, units)).length()); }

    // The painter reads a clip region through its current transform, while dc_.clip is in device
    // pixels, so the transform is reset first. It stays reset; drawing code sets the one it needs.
    void applyClip()
    {
        painter_.resetTransform();
        painter_.setClipRegion(dc_.clip);
    }

    void usePen()
    {
        if (dc_.pen.style == 5) {  // PS_NULL
            painter_.setPen(Qt::NoPen);
            return;
        }
        QPen pen(dc_.pen.colour);
        // A cosmetic pen ignores the transform, so its width is worked out in pixels here: 10
        // units at scale 0.2 give 2. The lower limit keeps thin lines visible.
        pen.setCosmetic(true);
        pen.setWidthF(std::max(1.0, std::round(deviceWidth(dc_.pen.width))));
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
        // Styles 7 to 15 can come from a record, which keeps four bits, and are drawn solid.
        pen.setStyle(dc_.pen.style >= 0 && dc_.pen.style <= 6 ? styles[dc_.pen.style] : Qt::SolidLine);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter_.setPen(pen);
    }

    void useBrush()
    {
        const Brush& b = dc_.brush;
        switch (b.style) {
        case 1:  // BS_NULL
            painter_.setBrush(Qt::NoBrush);
            return;
        case 2: {  // BS_HATCHED
            static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern,
                                                     Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            // The gaps between the hatch lines show the background colour in opaque mode and the
            // picture beneath in transparent mode.
            painter_.setBackgroundMode(dc_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
            painter_.setBackground(dc_.backColour);
            painter_.setBrush(QBrush(b.colour, b.hatch >= 0 && b.hatch <= 5 ? hatches[b.hatch] : Qt::SolidPattern));
            return;
        }
        case 3:  // BS_PATTERN
        case 5:  // BS_DIBPATTERN
            if (!b.pattern.isNull()) {
                painter_.setBrush(QBrush(b.pattern));
                return;
            }
            // A pattern that could not be decoded leads on to the plain colour below.
            break;
        default:
            break;
        }
        painter_.setBrush(b.colour);
    }

    // Shapes are drawn in the picture's units through the mapping.
    void beginShape(bool filled)
    {
        // The mapping is computed anew for each shape, since records in between may have changed
        // the mode, an origin or an extent.
        painter_.setTransform(mapping());
        usePen();
        // The painter remembers the last brush, so an outline must clear it or it would be filled.
        if (filled)
            useBrush();
        else
            painter_.setBrush(Qt::NoBrush);
    }

    // The words 50, 100, 10, 20 are a rectangle from 20, 10 to 100, 50. Corners stored the wrong
    // way round are put in order, so width and height come out positive.
    static QRectF rectOf(const Params& p, size_t first)
    {
        // Stored bottom, right, top, left.
        return QRectF(QPointF(p.s(first + 3), p.s(first + 2)), QPointF(p.s(first + 1), p.s(first))).normalized();
    }

    // Here x comes before y, unlike the single points of MoveTo and LineTo. Callers check the
    // length with has() first, as missing words would become points at 0.
    QPolygonF points(const Params& p, size_t first, size_t count) const
    {
        QPolygonF polygon;
        for (size_t k = 0; k < count; ++k)
            polygon << QPointF(p.s(first + 2 * k), p.s(first + 2 * k + 1));
        return polygon;
    }

    // Records name objects by slot number, and a new one takes the lowest free slot. After slots
    // 0, 1 and 2 are filled and 1 is deleted, the next object must become 1, or later selections
    // would pick the wrong one.
    int addObject(std::shared_ptr<GdiObject> object)
    {
        for (size_t k = 0; k < objects_.size(); ++k) {
            if (!objects_[k]) {
                objects_[k] = std::move(object);
                return static_cast<int>(k);
            }
        }
        // More objects than the header said: the table grows, as far as an
        // index can reach.
        if (objects_.size() < 0xFFFF)
            objects_.push_back(std::move(object));
        return static_cast<int>(objects_.size()) - 1;
    }

    void drawArcShape(uint16_t function, const Params& p)
    {
        // yEnd, xEnd, yStart, xStart, bottom, right, top, left; the arc
        // runs counter-clockwise on the screen from the start radial to
        // the end radial.
        QRectF box = mapping().mapRect(rectOf(p, 4));
        // The radials are mapped to the device like the box, so the direction of the arc is judged
        // on the screen even when the mapping turns the y axis over.
        QPointF start = toDevice(QPointF(p.s(3), p.s(2)));
        QPointF end = toDevice(QPointF(p.s(1), p.s(0)));
        QPointF centre = box.center();
        // Dividing by the radii turns the ellipse into a circle, which is how Qt counts its arc
        // angles. The y difference is negated because device y grows downwards: a point straight
        // above the centre gives 90. The tiny minimum avoids dividing by an empty box.
        auto angle = [&](QPointF point) {
            double rx = std::max(1e-9, box.width() / 2), ry = std::max(1e-9, box.height() / 2);
            return std::atan2(-(point.y() - centre.y()) / ry, (point.x() - centre.x()) / rx) * 180 / M_PI;
        };
        // From 170 to -170 the difference is -340, so 360 is added and the arc sweeps 20 degrees.
        // Two equal radials give the whole ellipse.
        double from = angle(start), sweep = angle(end) - from;
        if (sweep <= 0)
            sweep += 360;
        // A pie starts at the centre, and arcTo adds the line out to the arc; closing the path
        // brings it back. A chord starts on the arc, so closing joins its two ends. An arc stays
        // open and unfilled.
        QPainterPath path;
        if (function == MetaPie)
            path.moveTo(centre);
        else
            path.arcMoveTo(box, from);
        path.arcTo(box, from, sweep);
        if (function != MetaArc)
            path.closeSubpath();
        // The path is already in device pixels.
        painter_.resetTransform();
        usePen();
        if (function == MetaArc)
            painter_.setBrush(Qt::NoBrush);
        else
            useBrush();
        painter_.drawPath(path);
    }

    void drawText(QPointF at, const QByteArray& bytes, const std::vector<int>& advances, uint16_t options,
                  const std::optional<QRectF>& box)
    {
        QTransform map = mapping();
        // Text is laid out in device pixels: positions, box and advances go through the mapping
        // one by one, so the letters are neither stretched nor mirrored by it.
        painter_.resetTransform();
        if (box && (options & 2))  // ETO_OPAQUE
            painter_.fillRect(map.mapRect(*box), dc_.backColour);
        // This inner save lets the restore below undo the clip to the box, the shift and the
        // rotation, so the next record finds the picture's clip again.
        painter_.save();
        if (box && (options & 4))  // ETO_CLIPPED
            painter_.setClipRect(map.mapRect(*box), Qt::IntersectClip);
        QFont font(dc_.font.face);
        // At scale 1 a height of 20 gives 17 pixels, as 87 per cent of the cell is taken for the
        // characters; -20 gives 20, and 0 gives 16.
        double height = deviceHeight(dc_.font.height);
        if (dc_.font.height == 0)
            height = 16;
        // A positive height is the cell's, a negative one the characters'.
        font.setPixelSize(std::max(1, static_cast<int>(std::round(dc_.font.height > 0 ? height * 0.87 : height))));
        // Weight 0 means normal, 400; other values are held within 100 to 900.
        font.setWeight(static_cast<QFont::Weight>(std::clamp(dc_.font.weight ? dc_.font.weight : 400, 100, 900)));
        font.setItalic(dc_.font.italic);
        font.setUnderline(dc_.font.underline);
        font.setStrikeOut(dc_.font.strikeOut);
        // Latin-1 makes one character of each byte, which keeps character k in step with
        // advances[k].
        QString text = QString::fromLatin1(bytes);
        QFontMetricsF metrics(font);
        double width = 0;
        // The total width is needed before drawing, for the alignment, for the background and for
        // moving the position.
        if (!advances.empty()) {
            for (int advance : advances)
                width += deviceWidth(advance);
        } else {
            width = metrics.horizontalAdvance(text);
        }
        // With this bit set the text starts at the current position, and the point in the record
        // is ignored.
        bool updatePosition = dc_.textAlign & 1;
        QPointF origin = toDevice(updatePosition ? dc_.position : at);
        double x = 0;
        switch (dc_.textAlign & 6) {
        case 2:  // TA_RIGHT
            x = -width;
            break;
        case 6:  // TA_CENTER
            x = -width / 2;
            break;
        default:
            break;
        }
        // Qt draws from the baseline, so y is the way from the reference point to it: up by the
        // descent when the point is the bottom, down by the ascent when it is the top.
        double y = 0;
        switch (dc_.textAlign & 24) {
        case 8:  // TA_BOTTOM
            y = -metrics.descent();
            break;
        case 24:  // TA_BASELINE
            break;
        default:  // TA_TOP
            y = metrics.ascent();
            break;
        }
        painter_.translate(origin);
        // Turning about the origin after the shift makes x and y turn with the text. The sign
        // changes because the escapement runs counter-clockwise and Qt's rotation clockwise: 900
        // becomes -90.
        painter_.rotate(-dc_.font.escapement / 10.0);
        painter_.setFont(font);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        // Not needed when the record's opaque box has already been filled.
        if (dc_.opaque && !(box && (options & 2)))
            painter_.fillRect(QRectF(x, y - metrics.ascent(), width, metrics.height()), dc_.backColour);
        painter_.setPen(dc_.textColour);
        if (advances.empty()) {
            painter_.drawText(QPointF(x, y), text);
        } else {
            // With advances, characters are placed singly, so the spacing of the picture holds
            // even if a substitute font has other widths.
            double pen = x;
            for (int k = 0; k < text.size(); ++k) {
                painter_.drawText(QPointF(pen, y), text.mid(k, 1));
                pen += k < static_cast<int>(advances.size()) ? deviceWidth(advances[k]) : metrics.horizontalAdvance(text[k]);
            }
        }
        painter_.restore();
        if (updatePosition) {
            // The width is in device pixels and the position in the picture's units, hence the
            // division by the scale. Left-aligned text moves the position right, right-aligned
            // text left, and centred text leaves it.
            double units = mapping().m11() ? width / std::abs(mapping().m11()) : 0;
            dc_.position.rx() += (dc_.textAlign & 6) == 2 ? -units : (dc_.textAlign & 6) == 6 ? 0 : units;
        }
    }

    bool drawBitmap(uint32_t rop, const QRectF& target, QRectF source, const uint8_t* dib, size_t size, bool paletteIndexes)
    {
        // Decoded before the rectangle is turned over, as that needs the height: in a bitmap of
        // 100 rows, a source of 20 rows from 10 moves its top to 100 - 10 - 20 = 70.
        QImage image = decodeDib(dib, size, paletteIndexes);
        if (image.isNull())
            return false;
        // The source rectangle counts its rows from the bitmap's bottom.
        source.moveTop(image.height() - source.top() - source.height());
        QPainter::CompositionMode mode;
        switch (rop) {
        case kSrcCopy:
            mode = QPainter::CompositionMode_SourceOver;
            break;
        case kSrcPaint:
            mode = QPainter::RasterOp_SourceOrDestination;
            break;
        case kSrcAnd:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case kSrcInvert:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        default:
            return false;
        }
        painter_.setTransform(mapping());
        // The mode stays with the painter, so it is set back after the image; later shapes would
        // otherwise be combined with the picture too.
        painter_.setCompositionMode(mode);
        painter_.drawImage(target, image, source);
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return true;
    }

    bool fillPattern(uint32_t rop, const QRectF& target)
    {
        beginShape(true);
        // Without this the outline would reach beyond the area and be drawn in the current pen.
        painter_.setPen(Qt::NoPen);
        switch (rop) {
        case kPatCopy:
            painter_.drawRect(target);
            return true;
        case kBlackness:
            painter_.fillRect(target, Qt::black);
            return true;
        case kWhiteness:
            painter_.fillRect(target, Qt::white);
            return true;
        default:
            return false;
        }
    }

    // Plays one record; false when it was not played.
    bool record(uint16_t function, const Params& p)
    {
        // Many records store their parameters last first, so y stands before x and height before
        // width. Where no length is checked, missing words read as 0.
        switch (function) {
        case MetaSetMapMode:
            dc_.mapMode = p.s(0);
            return true;
        case MetaSetWindowOrg:
            dc_.windowOrg = QPointF(p.s(1), p.s(0));
            return true;
        case MetaSetWindowExt:
            // An extent of 0 is ignored and the old one kept, but the record still counts as
            // played.
            if (p.s(0) && p.s(1))
                dc_.windowExt = QSizeF(p.s(1), p.s(0));
            return true;
        case MetaSetViewportOrg:
            // The picture's device point 0, 0 is the top-left corner of the viewport, not that of
            // the painter.
            dc_.viewportOrg = origin_ + QPointF(p.s(1), p.s(0));
            return true;
        case MetaSetViewportExt:
            if (p.s(0) && p.s(1))
                dc_.viewportExt = QSizeF(p.s(1), p.s(0));
            return true;
        case MetaOffsetWindowOrg:
            dc_.windowOrg += QPointF(p.s(1), p.s(0));
            return true;
        case MetaOffsetViewportOrg:
            dc_.viewportOrg += QPointF(p.s(1), p.s(0));
            return true;
        case MetaScaleWindowExt:
        case MetaScaleViewportExt: {
            // yDenom, yNum, xDenom, xNum
            if (!p.s(0) || !p.s(2))
                return true;
            // The words 2, 1, 4, 3 scale an extent of 100 by 100 to 75 by 50. A result of 0 is
            // dropped, for the same reason as a stored extent of 0.
            QSizeF& ext = function == MetaScaleWindowExt ? dc_.windowExt : dc_.viewportExt;
            QSizeF scaled(ext.width() * p.s(3) / p.s(2), ext.height() * p.s(1) / p.s(0));
            if (scaled.width() && scaled.height())
                ext = scaled;
            return true;
        }
        case MetaSaveDc:
            // The limit bounds the memory a picture can claim by saving over and over.
            if (saved_.size() < 1000)
                saved_.push_back(dc_);
            return true;
        case MetaRestoreDc: {
            int which = p.s(0);
            int count = static_cast<int>(saved_.size());
            // Negative numbers count back from the newest state, positive ones from the oldest:
            // with three saved, -1 is index 2 and 1 is index 0. A 0 gives -1 and is ignored.
            int index = which < 0 ? count + which : which - 1;
            if (index < 0 || index >= count)
                return true;
            dc_ = saved_[index];
            // The restored state and those saved after it are gone, so the same number can't be
            // restored twice.
            saved_.resize(index);
            // The clip is the one setting the painter holds between records; the others are read
            // from dc_ when something is drawn.
            applyClip();
            return true;
        }
        case MetaSetBkMode:
            dc_.opaque = p.s(0) == 2;
            return true;
        case MetaSetBkColor:
            dc_.backColour = colourRef(p.dword(0));
            return true;
        case MetaSetTextColor:
            dc_.textColour = colourRef(p.dword(0));
            return true;
        case MetaSetPolyFillMode:
            dc_.winding = p.s(0) == 2;
            return true;
        case MetaSetTextAlign:
            dc_.textAlign = p.u(0);
            return true;
        case MetaSetRop2:
            // Only the plain pen (R2_COPYPEN) is drawn as such.
            return p.s(0) == 13;
        case MetaSetRelAbs:
        case MetaSetStretchBltMode:
        case MetaSetTextCharExtra:
        case MetaSetTextJustification:
        case MetaSetMapperFlags:
        case MetaSetLayout:
        case MetaRealizePalette:
        case MetaSelectPalette:
        case MetaSetPalEntries:
        case MetaResizePalette:
            // Settings that change nothing in a true-colour picture.
            return true;

        case MetaCreatePenIndirect: {
            auto object = std::make_shared<GdiObject>();
            object->kind = GdiObject::Pen;
            // The words are style, width, an unused second width, then the colour. The low four
            // bits are the style that usePen looks up.
            object->pen = {p.s(0) & 0x0F, p.s(1), colourRef(p.dword(3))};
            addObject(object);
            return true;
        }
        case MetaCreateBrushIndirect: {
            auto object = std::make_shared<GdiObject>();
            object->kind = GdiObject::Brush;
            object->brush.style = p.u(0);
            object->brush.colour = colourRef(p.dword(1));
            object->brush.hatch = p.s(3);
            addObject(object);
            return true;
        }
        case MetaDibCreatePatternBrush: {
            auto object = std::make_shared<GdiObject>();
            object->kind = GdiObject::Brush;
            object->brush.style = 5;
            object->brush.pattern = decodeDib(p.bytes(2), p.bytesFrom(2), p.u(1) == 1);
            // The object is added even when its bitmap can't be decoded, so later slot numbers
            // stay right. Grey stands in for the pattern, and the record is reported as skipped.
            if (object->brush.pattern.isNull())
                object->brush.colour = Qt::gray;
            addObject(object);
            return !object->brush.pattern.isNull();
        }
        case MetaCreateFontIndirect: {
            auto object = std::make_shared<GdiObject>();
            object->kind = GdiObject::Font;
            Font& font = object->font;
            font.height = p.s(0);
            font.width = p.s(1);
            font.escapement = p.s(2);
            font.weight = p.s(4);
            // Two flags share a word: italic is the low byte and underline the high byte;
            // strikeOut is the low byte of the next.
            font.italic = p.u(5) & 0xFF;
            font.underline = p.u(5) >> 8;
            font.strikeOut = p.u(6) & 0xFF;
            // The name starts at byte 18 and need not end with a zero, so its length is counted up
            // to 32 bytes or the end of the record.
            const uint8_t* face = p.bytes(9);
            size_t length = 0, most = std::min<size_t>(32, p.bytesFrom(9));
            while (length < most && face[length])
                ++length;
            font.face = QString::fromLatin1(reinterpret_cast<const char*>(face), static_cast<int>(length));
            addObject(object);
            return true;
        }
        case MetaCreatePalette:
        case MetaCreateRegion:
        case MetaCreatePatternBrush:
            // Not played, but it takes its place in the object table.
            addObject(std::make_shared<GdiObject>());
            return function == MetaCreatePalette;
        case MetaSelectObject: {
            size_t index = p.u(0);
            if (index >= objects_.size() || !objects_[index])
                return false;
            // The settings are copied into the context. An object of kind Other changes nothing
            // when selected, though the record counts as played.
            const GdiObject& object = *objects_[index];
            if (object.kind == GdiObject::Pen)
                dc_.pen = object.pen;
            else if (object.kind == GdiObject::Brush)
                dc_.brush = object.brush;
            else if (object.kind == GdiObject::Font)
                dc_.font = object.font;
            return true;
        }
        case MetaDeleteObject: {
            size_t index = p.u(0);
            // The slot is emptied and the table keeps its length, so the numbers of the other
            // objects hold.
            if (index < objects_.size())
                objects_[index].reset();
            return true;
        }

        case MetaMoveTo:
            // Kept in the picture's units and mapped when a line is drawn, so a change of mapping
            // in between affects it.
            dc_.position = QPointF(p.s(1), p.s(0));
            return true;
        case MetaLineTo: {
            QPointF to(p.s(1), p.s(0));
            beginShape(false);
            painter_.drawLine(dc_.position, to);
            dc_.position = to;
            return true;
        }
        case MetaRectangle:
            beginShape(true);
            painter_.drawRect(rectOf(p, 0));
            return true;
        case MetaRoundRect: {
            // height, width of the corner ellipse, then the rectangle
            beginShape(true);
            // The record holds the full width and height of the corner ellipse, and Qt takes
            // radii, hence the halves.
            painter_.drawRoundedRect(rectOf(p, 2), std::abs(p.s(1)) / 2.0, std::abs(p.s(0)) / 2.0);
            return true;
        }
        case MetaEllipse:
            beginShape(true);
            painter_.drawEllipse(rectOf(p, 0));
            return true;
        case MetaArc:
        case MetaPie:
        case MetaChord:
            if (!p.has(8))
                return false;
            drawArcShape(function, p);
            return true;
        case MetaPolygon:
        case MetaPolyline: {
            size_t count = p.u(0);
            // Checked before the points are read, so a polygon cut short is skipped whole and not
            // drawn with false corners.
            if (!p.has(1 + 2 * count))
                return false;
            QPolygonF polygon = points(p, 1, count);
            beginShape(function == MetaPolygon);
            if (function == MetaPolygon)
                painter_.drawPolygon(polygon, dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
            else
                painter_.drawPolyline(polygon);
            return true;
        }
        case MetaPolyPolygon: {
            size_t polygons = p.u(0);
            if (!p.has(1 + polygons))
                return false;
            // The counts of all polygons come first, then their points. With counts 3 and 4 the
            // points start at words 3 and 9.
            size_t at = 1 + polygons;
            QPainterPath path;
            path.setFillRule(dc_.winding ? Qt::WindingFill : Qt::OddEvenFill);
            for (size_t k = 0; k < polygons; ++k) {
                size_t count = p.u(1 + k);
                if (!p.has(at + 2 * count))
                    return false;
                QPolygonF polygon = points(p, at, count);
                if (!polygon.isEmpty()) {
                    // Closes the ring. All rings go into one path, so that the fill rule works
                    // across them and an inner ring can be a hole.
                    polygon << polygon.first();
                    path.addPolygon(polygon);
                }
                at += 2 * count;
            }
            beginShape(true);
            painter_.drawPath(path);
            return true;
        }
        case MetaSetPixel: {
            // colour, y, x
            QPointF device = toDevice(QPointF(p.s(3), p.s(2)));
            painter_.resetTransform();
            // One device pixel whatever the scale; a rectangle in the picture's units could grow
            // or vanish.
            painter_.fillRect(QRectF(std::floor(device.x()), std::floor(device.y()), 1, 1), colourRef(p.dword(0)));
            return true;
        }
        case MetaTextOut: {
            size_t count = p.u(0);
            // The text is padded to whole words, and the point follows it: five characters take 3
            // words, so y is word 4 and x word 5.
            size_t words = (count + 1) / 2;
            if (!p.has(1 + words + 2))
                return false;
            QByteArray text(reinterpret_cast<const char*>(p.bytes(1)), static_cast<int>(count));
            drawText(QPointF(p.s(2 + words), p.s(1 + words)), text, {}, 0, std::nullopt);
            return true;
        }
        case MetaExtTextOut: {
            // y, x, count, options, [rectangle], text, [advances]
            if (!p.has(4))
                return false;
            size_t count = p.u(2);
            uint16_t options = p.u(3);
            size_t at = 4;
            std::optional<QRectF> box;
            // The rectangle is stored only when one of the two options that use it is set, and it
            // moves the text on by four words.
            if (options & 6) {
                if (!p.has(8))
                    return false;
                box = QRectF(QPointF(p.s(4), p.s(5)), QPointF(p.s(6), p.s(7))).normalized();
                at = 8;
            }
            size_t words = (count + 1) / 2;
            if (!p.has(at + words))
                return false;
            QByteArray text(reinterpret_cast<const char*>(p.bytes(at)), static_cast<int>(count));
            std::vector<int> advances;
            // Advances are optional and nothing announces them, so they are taken when the record
            // has room for the full set. Three characters with a rectangle have text at words 8
            // and 9 and advances at 10 to 12.
            if (p.has(at + words + count))
                for (size_t k = 0; k < count; ++k)
                    advances.push_back(p.s(at + words + k));
            drawText(QPointF(p.s(1), p.s(0)), text, advances, options, box);
            return true;
        }
        case MetaPatBlt:
            // rop, height, width, y, x
            return fillPattern(p.dword(0), QRectF(p.s(5), p.s(4), p.s(3), p.s(2)));
        case MetaStretchDib: {
            // rop, usage, srcHeight, srcWidth, ySrc, xSrc, destHeight,
            // destWidth, yDest, xDest, bitmap
            if (!p.has(11))
                return false;
            QRectF target(p.s(10), p.s(9), p.s(8), p.s(7));
            QRectF source(p.s(6), p.s(5), p.s(4), p.s(3));
            return drawBitmap(p.dword(0), target, source, p.bytes(11), p.bytesFrom(11), p.u(2) == 1);
        }
        case MetaDibStretchBlt: {
            // rop, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth,
            // yDest, xDest, bitmap; without a bitmap (a word more before
            // the target instead) a pattern fill
            if (p.words() <= 11)
                return p.has(11) && fillPattern(p.dword(0), QRectF(p.s(10), p.s(9), p.s(8), p.s(7)));
            // The target starts one word earlier here than in the pattern fill above, where the
            // extra word stands before it.
            QRectF target(p.s(9), p.s(8), p.s(7), p.s(6));
            QRectF source(p.s(5), p.s(4), p.s(3), p.s(2));
            return drawBitmap(p.dword(0), target, source, p.bytes(10), p.bytesFrom(10), false);
        }
        case MetaDibBitBlt: {
            // rop, ySrc, xSrc, height, width, yDest, xDest, bitmap; without
            // a bitmap (a word more after xSrc) a pattern fill
            if (p.words() <= 9)
                return p.has(9) && fillPattern(p.dword(0), QRectF(p.s(8), p.s(7), p.s(6), p.s(5)));
            QRectF target(p.s(7), p.s(6), p.s(5), p.s(4));
            // This record has no source size, since it doesn't scale: the target's width and
            // height serve for both.
            QRectF source(p.s(3), p.s(2), p.s(5), p.s(4));
            return drawBitmap(p.dword(0), target, source, p.bytes(8), p.bytesFrom(8), false);
        }
        case MetaIntersectClipRect:
        case MetaExcludeClipRect: {
            // Mapped to device pixels at once, so later changes of the mapping don't move the
            // clip. Partly covered pixels are included in the rectangle.
            QRect device = mapping().mapRect(rectOf(p, 0)).toAlignedRect();
            dc_.clip = function == MetaIntersectClipRect ? dc_.clip.intersected(device) : dc_.clip.subtracted(device);
            applyClip();
            return true;
        }
        default:
            return false;
        }
    }

    QPainter& painter_;
    const Metafile& metafile_;
    // The painter's transform from before playing. The drawing code resets or replaces the
    // painter's own, so it has to be kept here.
    QTransform base_;
    QPointF origin_;  // the viewport's top-left corner: device point 0, 0
    DeviceContext dc_;
    std::vector<DeviceContext> saved_;
    // An empty pointer is a free slot.
    std::vector<std::shared_ptr<GdiObject>> objects_;
    MetafileReport report_;
};

}  // namespace

std::optional<Metafile> ParseMetafile(std::string_view bytes, std::string* problem)
{
    // Lets each failed check return in one line; problem may be null when the caller wants no
    // reason.
    auto fail = [&](const char* why) -> std::optional<Metafile> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    Metafile metafile;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The placeable header is optional. Without it the frame stays unset, and the player starts
    // from the size of the viewport.
    if (bytes.size() >= 4 && le32(data) == kPlaceableKey) {
        if (bytes.size() < kPlaceableSize)
            return fail("the placeable header is cut short");
        auto s = [&](size_t at) { return static_cast<int16_t>(le16(data + at)); };
        // Left, top, right, bottom: the frame spans right - left units.
        metafile.frame = QRect(QPoint(s(6), s(8)), QSize(s(10) - s(6), s(12) - s(8)));
        bytes.remove_prefix(kPlaceableSize);
        // Moved together with bytes, so that both start at the standard header, as the checks
        // below and the player's offsets expect.
        data += kPlaceableSize;
    }
    if (bytes.size() < kHeaderSize)
        return fail("it is too short for a metafile");
    uint16_t type = le16(data), headerWords = le16(data + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return fail("it is no Windows metafile");
    // A copy, so the metafile doesn't depend on the caller's buffer.
    metafile.records.assign(bytes.data(), bytes.size());
    return metafile;
}

std::string MetafileReport::skippedText() const
{
    std::string text;
    // Two skipped records of function 0x0940 are written as "0x0940 x2", and entries are joined by
    // commas.
    for (const auto& [function, count] : skipped) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%s0x%04X x%d", text.empty() ? "" : ", ", function, count);
        text += entry;
    }
    return text;
}

// The metafile should come from ParseMetafile, as the player reads its header unchecked. The
// painter is handed back in the state it came in.
MetafileReport PlayMetafile(QPainter& painter, const Metafile& metafile, const QRect& viewport)
{
    return Player(painter, metafile, viewport).play();
}

}  // namespace platform
