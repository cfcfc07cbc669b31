// The metafile player against pictures recorded by Windows' GDI (Wine's,
// see tests/setup/metafiles/make_metafiles.sh) and against Wine's own
// rendering of them.

#include "platform/formats/metafile.h"
#include "support/temp_machine.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string, which ParseMetafile then refuses as too short.
std::string readFile(const std::string& name)
{
    std::ifstream in(std::string(TIDEWELL_METAFILES_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Played as the background window plays it: on dark blue, stretched over
// the whole 320 x 200 area.
QImage render(const std::string& bytes, platform::MetafileReport* report = nullptr)
{
    // The size is fixed because the samples below are given in pixels of this image.
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 128));
    std::string problem;
    std::optional<platform::Metafile> metafile = platform::ParseMetafile(bytes, &problem);
    // EXPECT rather than ASSERT, since an ASSERT can only stand in a function that returns void.
    // After a failed parse the caller gets the plain blue ground, and the report keeps its former
    // contents.
    EXPECT_TRUE(metafile) << problem;
    if (metafile) {
        QPainter painter(&image);
        platform::MetafileReport played = platform::PlayMetafile(painter, *metafile, image.rect());
        if (report)
            *report = played;
    }
    return image;
}

// Compares channel by channel, the tolerance included: 128 and 152 are still near, 128 and 153 are
// not. One channel too far off is enough to tell the colours apart.
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString colourText(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// A point in the 320 x 200 rendering and the colour expected there; what names the shape in a
// failure message.
struct Sample {
    int x, y;
    QRgb colour;
    const char* what;
};

// name is the common base name of the recorded metafile (.WMF) and of Wine's rendering of it
// (.BMP), and also the name of the test, so it may hold only letters, digits and underscores.
struct Picture {
    const char* name;
    std::vector<Sample> samples;
};

// Tests are named after their picture.
void PrintTo(const Picture& value, std::ostream* out)
{
    *out << value.name;
}

class RecordedPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(RecordedPicture, MainShapesAndColoursStandWhereWineDrewThem)
{
    const Picture& picture = GetParam();
    std::string name = picture.name;
    QImage wine(QString::fromStdString(std::string(TIDEWELL_METAFILES_DIR) + "/" + name + ".BMP"));
    // Stops here if the reference cannot be loaded: a null image has no pixels to sample, and the
    // share further down would divide by zero.
    ASSERT_FALSE(wine.isNull());
    platform::MetafileReport report;
    QImage ours = render(readFile(name + ".WMF"), &report);
    EXPECT_TRUE(report.skipped.empty()) << report.skippedText();
    EXPECT_FALSE(report.damaged);
    for (const Sample& sample : picture.samples) {
        // Wine's picture is held against the sample too. If that check fails, the table or the
        // reference is wrong; if only the second one fails, the player is.
        QRgb inWine = wine.pixel(sample.x, sample.y), inOurs = ours.pixel(sample.x, sample.y);
        EXPECT_TRUE(near(inWine, sample.colour)) << sample.what << ": Wine drew " << colourText(inWine).toStdString();
        EXPECT_TRUE(near(inOurs, sample.colour)) << sample.what << ": we drew " << colourText(inOurs).toStdString();
    }
    // All in all: the pictures differ only along edges and in the text.
    int same = 0;
    // The loop follows the size of Wine's image, so that image must not be larger than the one
    // render() makes.
    for (int y = 0; y < wine.height(); ++y)
        for (int x = 0; x < wine.width(); ++x)
            same += near(wine.pixel(x, y), ours.pixel(x, y));
    double share = 100.0 * same / (wine.width() * wine.height());
    // For a reference of 320 x 200, that is 64000 pixels, up to 3200 of them may differ.
    EXPECT_GE(share, 95.0) << name;
    RecordProperty("same_pixels_percent", QString::number(share, 'f', 1).toStdString());
}

// The points lie inside the shapes, away from edges that two renderers may place or smooth
// differently. The BANDS samples fit 32 bands of 6.25 pixels, each 8 darker than the one above: y
// = 128 falls into band 20, whose blue is 255 - 20 * 8 = 95, and the last one has 255 - 31 * 8 =
// 7. With a tolerance of 24 a sample cannot tell a band from its three nearest neighbours on
// either side.
INSTANTIATE_TEST_SUITE_P(
    Wine, RecordedPicture,
    ::testing::Values(
        Picture{"SHAPES",
                {{160, 10, qRgb(192, 192, 192), "grey ground"},
                 {80, 50, qRgb(255, 0, 0), "red rectangle"},
                 {232, 50, qRgb(0, 160, 0), "green ellipse"},
                 {80, 160, qRgb(0, 0, 255), "blue triangle"},
                 {232, 125, qRgb(255, 255, 0), "yellow round rectangle"},
                 {232, 160, qRgb(128, 0, 128), "thick purple line"},
                 {148, 93, qRgb(0, 255, 255), "bitmap, top left"},
                 {165, 93, qRgb(255, 255, 255), "bitmap, top right"},
                 {148, 103, qRgb(255, 128, 0), "bitmap, bottom left"},
                 {165, 103, qRgb(0, 0, 0), "bitmap, bottom right"},
                 {31, 50, qRgb(0, 0, 0), "black frame of the rectangle"}}},
        Picture{"PLACED",
                {{160, 8, qRgb(255, 255, 255), "white ground"},
                 {80, 100, qRgb(0, 255, 255), "cyan ellipse"},
                 {192, 100, qRgb(128, 0, 0), "dark red frame of the polypolygon"},
                 {240, 100, qRgb(255, 255, 255), "its hole"},
                 {40, 166, qRgb(255, 128, 0), "orange polyline"}}},
        Picture{"BANDS",
                {{288, 3, qRgb(0, 0, 255), "first band"},
                 {256, 128, qRgb(0, 0, 95), "band 20"},
                 {160, 197, qRgb(0, 0, 7), "last band"}}}),
    [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

// Low byte first, the byte order of metafiles whatever the machine that runs the test.
void put16(std::string& bytes, uint16_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

// A record: size in words, function, parameters.
std::string record(uint16_t function, std::initializer_list<int16_t> words)
{
    std::string bytes;
    // The size counts the record's own three head words as well. record(0x0103, {8}) is 4 words
    // long and gives the bytes 04 00 00 00 03 01 08 00.
    uint32_t size = 3 + static_cast<uint32_t>(words.size());
    for (uint16_t value : {uint16_t(size & 0xFFFF), uint16_t(size >> 16), function})
        put16(bytes, value);
    // Parameters are signed coordinates or plain words; the cast keeps the bit pattern, so -1 is
    // written as 0xFFFF.
    for (int16_t word : words)
        put16(bytes, static_cast<uint16_t>(word));
    return bytes;
}

// The standard header (a metafile in memory, version 3.0, two objects),
// the records and the end record.
std::string metafileOf(const std::string& records)
{
    std::string header;
    // The file's size in words: 18 bytes of header and the records, halved, and 3 words for the
    // end record. With a single record of 4 words this is (18 + 8) / 2 + 3 = 16.
    uint32_t words = static_cast<uint32_t>((18 + records.size()) / 2 + 3);
    // The size of the largest record is a fixed 20 here and is not worked out from the records
    // passed in.
    for (uint16_t value : {uint16_t(1), uint16_t(9), uint16_t(0x300), uint16_t(words & 0xFFFF), uint16_t(words >> 16),
                           uint16_t(2), uint16_t(20), uint16_t(0), uint16_t(0)})
        put16(header, value);
    return header + records + record(0, {});
}

TEST(MetafilePlayer, UnknownRecordsAreListedAndSkippedWithoutHarm)
{
    // Parameters stand in the reverse order of the GDI call, so the rectangle's are bottom, right,
    // top, left. The brush is the first object created and so gets index 0, which 0x012D selects.
    // Its colour 0x00FF is red because the low byte of a colour is the red one.
    std::string records = record(0x0103, {8}) + record(0x020C, {100, 100})  // anisotropic, 100 x 100
                          + record(0x0F99, {1, 2, 3, 4})                    // no such record
                          + record(0x0626, {15, 0})                         // an escape
                          + record(0x02FC, {0, 0x00FF, 0, 0})               // red brush
                          + record(0x012D, {0}) + record(0x041B, {100, 100, 0, 0});
    platform::MetafileReport report;
    QImage image = render(metafileOf(records), &report);
    // The list is ordered by function number, not by place in the file: the escape comes first
    // although it follows the unknown record.
    EXPECT_EQ(report.skippedText(), "0x0626 x1, 0x0F99 x1");
    EXPECT_FALSE(report.damaged);
    // The rectangle covers the whole 100 x 100 window, so red in the middle shows that the records
    // after the skipped ones were still played.
    EXPECT_TRUE(near(image.pixel(160, 100), qRgb(255, 0, 0)));
}

TEST(MetafilePlayer, ARecordRunningPastTheEndStopsThePictureThere)
{
    std::string records = record(0x020C, {100, 100}) + record(0x02FC, {0, 0x00FF, 0, 0}) + record(0x012D, {0})
                          + record(0x041B, {100, 100, 0, 0});
    // A polygon that claims 30000 points and a record size beyond the file.
    std::string bad = record(0x0324, {30000, 0, 0});
    // These two bytes replace the low word of the size by 0x9C40, which is 40000 words, while the
    // record really has 6.
    bad[0] = '\x40';
    bad[1] = '\x9C';
    std::string bytes = metafileOf(records + bad);
    // An end record is 3 words, or 6 bytes. The file now ends with the bad record itself.
    bytes.resize(bytes.size() - 6);  // without its end record
    platform::MetafileReport report;
    QImage image = render(bytes, &report);
    EXPECT_TRUE(report.damaged);
    // What was drawn before the bad record stays in the picture.
    EXPECT_TRUE(near(image.pixel(10, 10), qRgb(255, 0, 0)));

    // Points beyond the record's own end are not read.
    platform::MetafileReport shortPolygon;
    // This record's size is right but its count is not: 5000 points are claimed and the two words
    // left hold one. The record is skipped and listed.
    render(metafileOf(records + record(0x0324, {5000, 1, 2})), &shortPolygon);
    EXPECT_EQ(shortPolygon.skippedText(), "0x0324 x1");
}

// A bitmap record (StretchDIBits) of `dib` stretched over 0, 0, 100, 100.
std::string stretchDib(int width, int height, const std::string& dib)
{
    std::string bytes;
    // 3 head words, 11 parameter words and the bitmap, rounded up to whole words: 57 bytes of
    // bitmap count as 29 words.
    uint32_t size = 3 + 11 + static_cast<uint32_t>((dib.size() + 1) / 2);
    // After the head come the raster operation SRCCOPY in two halves, low word first, and the
    // colour usage, then the source as height, width, y, x and the target in the same order.
    for (uint16_t value : {uint16_t(size & 0xFFFF), uint16_t(size >> 16), uint16_t(0x0F43), uint16_t(0x0020),
                           uint16_t(0x00CC), uint16_t(0), uint16_t(height), uint16_t(width), uint16_t(0), uint16_t(0),
                           uint16_t(100), uint16_t(100), uint16_t(0), uint16_t(0)})
        put16(bytes, value);
    bytes += dib;
    // Records are made of whole words, so a bitmap of odd length gets a filling byte. Without it
    // each later record would be read one byte off.
    if (dib.size() % 2)
        bytes += '\0';
    return bytes;
}

// A BITMAPINFOHEADER.
std::string dibHeader(int width, int height, int bits, int compression, int colours)
{
    // 12 bytes in the first loop, 4 for planes and bit depth and 24 in the second loop make the 40
    // that the header gives as its own size.
    std::string header;
    for (uint32_t value : {40u, uint32_t(width), uint32_t(height)}) {
        put16(header, static_cast<uint16_t>(value & 0xFFFF));
        put16(header, static_cast<uint16_t>(value >> 16));
    }
    put16(header, 1);
    put16(header, static_cast<uint16_t>(bits));
    // The image size stays 0 even for packed bitmaps, so the player has to find the end of the
    // data from the record.
    for (uint32_t value : {uint32_t(compression), 0u, 0u, 0u, uint32_t(colours), 0u}) {
        put16(header, static_cast<uint16_t>(value & 0xFFFF));
        put16(header, static_cast<uint16_t>(value >> 16));
    }
    return header;
}

TEST(MetafilePlayer, BitmapsPackedByRunsAndBitmapsBeyondTheirRecord)
{
    // Two colours (red, blue) and two rows, bottom first: blue, then red.
    std::string colours = std::string("\0\0\xFF\0", 4) + std::string("\xFF\0\0\0", 4);
    // 02 01 is a run of two pixels of colour 1, 00 00 ends the row, 02 00 is two pixels of colour
    // 0 and 00 01 ends the bitmap. The length has to be given because the string would otherwise
    // stop at its first zero byte.
    std::string runs = std::string("\x02\x01\0\0\x02\0\0\x01", 8);
    std::string packed = stretchDib(2, 2, dibHeader(2, 2, 8, 1, 2) + colours + runs);
    platform::MetafileReport report;
    QImage image = render(metafileOf(record(0x020C, {100, 100}) + packed), &report);
    EXPECT_TRUE(report.skipped.empty()) << report.skippedText();
    // The first row in the data is the lowest of the picture, so red is above and blue below.
    EXPECT_TRUE(near(image.pixel(160, 50), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(image.pixel(160, 150), qRgb(0, 0, 255)));

    // A bitmap that claims 4000 x 4000 pixels in a few bytes is not drawn.
    std::string claimed = stretchDib(4000, 4000, dibHeader(4000, 4000, 24, 0, 0) + std::string(12, '\x7F'));
    // 4000 x 4000 pixels of 24 bits would need 48000000 bytes, and 12 are there. The report can be
    // used again since render() overwrites the whole of it.
    render(metafileOf(record(0x020C, {100, 100}) + claimed), &report);
    EXPECT_EQ(report.skippedText(), "0x0F43 x1");
}

TEST(MetafilePlayer, TheSamplePackagesPictureIsPlayedWhole)
{
    testing_support::TempMachine temp(testing_support::TempMachine::Layout::Demo);
    platform::MetafileReport report;
    QImage image = render(temp.readC("PACKAGES/NEWAPP/NEWAPP.WMF"), &report);
    EXPECT_TRUE(report.skipped.empty()) << report.skippedText();
    EXPECT_FALSE(report.damaged);
    // 140 in all. The exact count notices a record that is dropped without being listed as
    // skipped.
    EXPECT_EQ(report.played, 5 + 32 * 4 + 7);
    EXPECT_TRUE(near(image.pixel(300, 1), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(image.pixel(300, 198), qRgb(0, 0, 7)));
}

TEST(MetafilePlayer, OnlyMetafilesAreRead)
{
    struct Case {
        std::string bytes;
        const char* problem;
    };
    std::string placeableKey = "\xD7\xCD\xC6\x9A";
    // Each case gets one step further than the one before it: no data, enough data of another
    // kind, a placeable key without the rest of its header, and a full placeable header of 4 + 18
    // bytes followed by one byte where the standard header should be.
    const Case cases[] = {
        {"", "it is too short for a metafile"},
        {"GIF89a, some other picture of sufficient length", "it is no Windows metafile"},
        {placeableKey + "short", "the placeable header is cut short"},
        {placeableKey + std::string(18, '\0') + "x", "it is too short for a metafile"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(platform::ParseMetafile(c.bytes, &problem));
        EXPECT_EQ(problem, c.problem);
    }
    // The text of the problem is optional and is left out here.
    std::optional<platform::Metafile> placed = platform::ParseMetafile(readFile("PLACED.WMF"));
    ASSERT_TRUE(placed);
    ASSERT_TRUE(placed->frame);
    // QRect takes position and size, so this frame reaches from -500 to 500 across and from -500
    // to 0 down.
    EXPECT_EQ(*placed->frame, QRect(-500, -500, 1000, 500));
    std::optional<platform::Metafile> plain = platform::ParseMetafile(readFile("SHAPES.WMF"));
    ASSERT_TRUE(plain);
    // Only a placeable header brings a frame; a plain metafile leaves it empty and is still valid.
    EXPECT_FALSE(plain->frame);
}

}  // namespace
