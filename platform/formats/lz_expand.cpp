/*
 * Expands SZDD data from DOS files or from memory, works out the name a compressed file expands
 * to, and can store bytes in the same form. One parser checks the header and one decoder does the
 * expanding; the decoder pulls bytes from a source callback and hands finished pieces to a sink,
 * so the file and memory versions differ just in those two callbacks. Bytes that lack a valid
 * header are a plain file to the copy but an error to the in-memory call. The copy commits its
 * replacement after the last byte is written, so a failure on the way leaves it uncommitted.
 */
#include "platform/formats/lz_expand.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/machine.h"
#include "platform/files/safe_write.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kSignature[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
constexpr size_t kHeaderSize = 14;
constexpr size_t kWindowSize = 4096;
constexpr size_t kWindowStart = 4096 - 16;

struct Header {
    char method = 0;
    char replaced = 0;
    uint32_t size = 0;
};

bool parseHeader(std::string_view bytes, Header& header)
{
    // The size test comes first, so a file shorter than the 14 header bytes counts as plain and
    // the reads up to byte 13 stay inside the view.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return false;
    header.method = bytes[8];
    header.replaced = bytes[9];
    // The casts stop a byte of 0x80 or more from being sign-extended. The bytes 10 27 00 00 give
    // 10000.
    header.size = static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8
                  | static_cast<uint8_t>(bytes[12]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[13])) << 24;
    return true;
}

// Decodes LZSS data into `out`, which receives the bytes in pieces through
// `sink` so that a large file never sits whole in memory.
template <typename Source, typename Sink>
int decode(Source& next, uint32_t size, Sink& sink)
{
    std::array<uint8_t, kWindowSize> window;
    window.fill(' ');
    size_t position = kWindowStart;
    uint32_t produced = 0;
    std::string chunk;
    // Literals and copied bytes both pass through here, so the window follows the output whichever
    // way a byte came.
    auto emit = [&](uint8_t byte) {
        window[position] = byte;
        position = (position + 1) % kWindowSize;
        chunk += static_cast<char>(byte);
        ++produced;
    };
    while (produced < size) {
        int control = next();
        if (control < 0)
            return LzReadError;
        for (int bit = 0; bit < 8 && produced < size; ++bit) {
            if (control & (1 << bit)) {
                int byte = next();
                if (byte < 0)
                    return LzReadError;
                emit(static_cast<uint8_t>(byte));
            } else {
                // Both bytes are fetched before the test, and a negative value from either ends
                // the decoding. Low F0 with high F0 gives position 0xFF0, which is 4080, and
                // length 3: the first three bytes of output.
                int low = next();
                int high = next();
                if (low < 0 || high < 0)
                    return LzReadError;
                size_t from = static_cast<size_t>(low) | (static_cast<size_t>(high & 0xF0) << 4);
                int length = (high & 0x0F) + 3;
                // Bytes are copied singly because a reference may overlap what it is writing: one
                // that starts a byte behind the write position repeats that byte. The size test
                // cuts a reference that would run past the expanded size.
                for (int i = 0; i < length && produced < size; ++i)
                    emit(window[(from + i) % kWindowSize]);
            }
        }
        // The test runs after a whole control group, so a piece can exceed 65536 bytes by up to
        // 143.
        if (chunk.size() >= 65536) {
            if (!sink(chunk))
                return LzWriteError;
            chunk.clear();
        }
    }
    if (!chunk.empty() && !sink(chunk))
        return LzWriteError;
    return 0;
}

std::string readHead(DosFile& file)
{
    std::string head(kHeaderSize, '\0');
    size_t got = 0;
    if (file.read(head.data(), head.size(), got))
        return {};
    // A short file gives a short head, which parseHeader then refuses.
    head.resize(got);
    return head;
}

std::string readHead(std::string_view dosPath)
{
    DosFile file;
    if (file.open(dosPath, DosFile::Mode::Read))
        return {};
    return readHead(file);
}

// GetExpandedName for a file of that name whose content begins with `head`.
std::string expandedName(std::string_view dosPath, std::string_view head)
{
    Header header;
    std::string name(dosPath);
    if (!parseHeader(head, header))
        return name;
    // Drive and directories are skipped, so that a dot or a letter in the path has no part in the
    // choice.
    size_t base = name.find_last_of("\\:");
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = name.find('.', base);
    if (dot == std::string::npos || name.back() != '_')
        return name;
    if (dot + 1 == name.size()) {
        name.pop_back();  // "NAME." keeps no dot
        return name;
    }
    // Ends up true only when the name has letters and none is upper case: with a stored T,
    // readme.tx_ gives readme.txt but Readme.tx_ gives Readme.txT.
    bool lowerCase = false;
    for (size_t i = base; i < name.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(name[i]))) {
            lowerCase = std::islower(static_cast<unsigned char>(name[i]));
            if (!lowerCase)
                break;
        }
    }
    char replaced = header.replaced;
    if (replaced == 0) {
        name.pop_back();
        return name;
    }
    if (std::isalpha(static_cast<unsigned char>(replaced)))
        replaced = static_cast<char>(lowerCase ? std::tolower(static_cast<unsigned char>(replaced))
                                               : std::toupper(static_cast<unsigned char>(replaced)));
    name.back() = replaced;
    return name;
}

}  // namespace

bool isLzCompressed(std::string_view dosPath)
{
    Header header;
    return parseHeader(readHead(dosPath), header);
}

std::string lzExpandedName(std::string_view dosPath)
{
    return expandedName(dosPath, readHead(dosPath));
}

std::string lzExpandedName(std::string_view dosPath, DosFile& content)
{
    std::string head = readHead(content);
    // Back to the start, since lzCopyFile reads from where the file stands and needs the header.
    content.seek(0);
    return expandedName(dosPath, head);
}

bool lzExpandBytes(std::string_view compressed, std::string& expanded, int* error)
{
    Header header;
    // The compressed view must not point into expanded, which is emptied before the header is
    // read.
    expanded.clear();
    if (!parseHeader(compressed, header)) {
        if (error)
            *error = LzBadInHandle;
        return false;
    }
    if (header.method != 'A') {
        if (error)
            *error = LzUnknownAlgorithm;
        return false;
    }
    size_t at = kHeaderSize;
    auto next = [&]() -> int { return at < compressed.size() ? static_cast<uint8_t>(compressed[at++]) : -1; };
    auto sink = [&](const std::string& chunk) {
        expanded += chunk;
        return true;
    };
    int result = decode(next, header.size, sink);
    if (error)
        *error = result;
    if (result)
        expanded.clear();
    return result == 0;
}

int64_t lzCopyFile(std::string_view sourceDosPath, std::string_view targetDosPath)
{
    DosFile source;
    if (source.open(sourceDosPath, DosFile::Mode::Read))
        return LzBadInHandle;
    return lzCopyFile(source, targetDosPath);
}

int64_t lzCopyFile(DosFile& source, std::string_view targetDosPath)
{
    // The target is replaced only when the whole file is expanded; a
    // read-only target is refused as a plain copy refuses it.
    FileReplacement out;
    if (out.begin(targetDosPath))
        return LzBadOutHandle;

    std::string buffer(65536, '\0');
    size_t have = 0;
    size_t at = 0;
    bool readFailed = false;
    auto next = [&]() -> int {
        // Refills when the buffer is used up. The end of the file and a failed read both give -1;
        // readFailed tells them apart for the plain copy and keeps a failed read from being tried
        // again.
        if (at == have) {
            if (readFailed || source.read(buffer.data(), buffer.size(), have)) {
                readFailed = true;
                return -1;
            }
            at = 0;
            if (have == 0)
                return -1;
        }
        return static_cast<uint8_t>(buffer[at++]);
    };
    int64_t written = 0;
    auto sink = [&](const std::string& chunk) {
        if (out.write(chunk))
            return false;
        written += static_cast<int64_t>(chunk.size());
        return true;
    };

    int result = 0;
    std::string head(kHeaderSize, '\0');
    size_t got = 0;
    Header header;
    // The head is read from source directly, so the buffer of next() begins with the first byte
    // after it. The resize must come before the parse, which judges by length.
    if (source.read(head.data(), head.size(), got)) {
        result = LzReadError;
    } else if (head.resize(got), parseHeader(head, header)) {
        result = header.method == 'A' ? decode(next, header.size, sink) : LzUnknownAlgorithm;
    } else {
        // A plain file is copied as it is, as the library did.
        if (!sink(head))
            result = LzWriteError;
        // next() refills the buffer and returns its first byte; the rest is taken in one piece,
        // and at = have forces the next refill. A full buffer goes out as 1 + 65535 bytes.
        for (int c; !result && (c = next()) >= 0;) {
            std::string rest(1, static_cast<char>(c));
            rest.append(buffer.data() + at, have - at);
            at = have;
            if (!sink(rest))
                result = LzWriteError;
        }
        if (!result && readFailed)
            result = LzReadError;
    }
    if (!result && out.commit())
        result = LzWriteError;
    return result ? result : written;
}

std::string lzStoreBytes(std::string_view data, char replacedCharacter)
{
    std::string bytes(kSignature, 8);
    bytes += 'A';
    bytes += replacedCharacter;
    // The field has 32 bits, so the data must be shorter than 4 GiB.
    uint32_t size = static_cast<uint32_t>(data.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((size >> shift) & 0xFF);
    // FF announces eight literals. The last group may be shorter, because the decoder stops at the
    // stored size: ten bytes become 14 + 2 + 10 = 26.
    for (size_t i = 0; i < data.size(); i += 8) {
        bytes += '\xFF';
        bytes.append(data.substr(i, 8));
    }
    return bytes;
}

}  // namespace platform
