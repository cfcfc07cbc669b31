#pragma once

// Windows metafiles (.WMF), read and played over a QPainter as the GDI
// played them: the records' own mapping (window origin and extent) is
// mapped onto a viewport given by the caller, in the anisotropic mapping
// mode, so a picture that sets its window extent fills the viewport.
//
// Both forms are read: the plain metafile that CreateMetaFile and
// GetMetaFile know, and the one behind the 22-byte placeable header. The
// records that background pictures use are played (mapping, pens, brushes,
// fonts, lines, rectangles, ellipses, polygons, arcs, text, device
// independent bitmaps, clipping rectangles, saved states); any other
// record is skipped and counted in the report, and a damaged record ends
// the picture where it stands. Nothing in a file can make the player read
// outside it.

#include <QRect>
#include <QSize>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QPainter;

namespace platform {

struct Metafile {
    std::string records;  // from the standard header up to the end
    // The placeable header's frame in metafile units, when there is one:
    // the window a picture is played in until its records set their own.
    std::optional<QRect> frame;
};

// Reads the bytes of a .WMF file; nullopt with *problem set when they are
// no metafile.
std::optional<Metafile> ParseMetafile(std::string_view bytes, std::string* problem = nullptr);

struct MetafileReport {
    int played = 0;                      // records played
    std::map<uint16_t, int> skipped;     // function number to count, records not played
    bool damaged = false;                // a record ran past the end of the file
    // "0x0626 x3, 0x0F43 x1": the skipped records, for a log line.
    std::string skippedText() const;
};

// Plays the picture into `viewport` of the painter (its device pixels).
// Without a window extent from the records or the placeable frame, one
// unit of the picture is one pixel.
MetafileReport PlayMetafile(QPainter& painter, const Metafile& metafile, const QRect& viewport);

}  // namespace platform
