#include "fuzz/reader_targets.h"

#include "common/console_user_interface.h"
#include "common/program_directory.h"
#include "common/user_interface.h"
#include "platform/formats/dbase_table.h"
#include "platform/demo/demo_machine.h"
#include "platform/formats/lz_expand.h"
#include "platform/dos/machine.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_document.h"
#include "setup/batch_window.h"
#include "setup/directives.h"
#include "setup/install_dat.h"
#include "setup/script_file.h"
#include "setup/script_text.h"
#include "setup/setup_services.h"
#include "store/compare_state.h"
#include "store/program_options.h"
#include "uninstall/drive_undo.h"
#include "uninstall/ini_undo.h"
#include "uninstall/saved_files_undo.h"
#include "uninstall/text_undo.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// The folder as a host path below drive_c; kProtocol names a file in the same folder by its DOS
// path, so the two have to change together.
constexpr const char* kStateFolder = "TIDEWL/BEFORE.CMP";
constexpr const char* kProtocol = "C:\\TIDEWL\\BEFORE.CMP\\PROTO1.INI";
constexpr const char* kProtocolName = "PROTO1.INI";
constexpr const char* kDriveResultName = "DRIV0001.INI";
constexpr const char* kPackage = "C:\\PACKAGES\\FUZZ\\";
// Enough rows and records to reach every reader's loops, few enough that
// one input stays quick.
constexpr size_t kMostItems = 200;

// Empty until mkdtemp has succeeded, which removeMachineFolder relies on; afterwards it is the
// "machine" folder inside the temporary one.
fs::path machineFolder;
// Machine::setCurrent is given a pointer into this optional, so it must not be reset or assigned
// while it is still current.
std::optional<platform::Machine> machine;
std::FILE* silence = nullptr;
std::unique_ptr<common::ConsoleUserInterface> quietInterface;
// The real protocol and drive result file, put back before each input.
std::string seedProtocol;
std::string seedDriveResult;

// The argument must not begin with a slash: joining an absolute path would drop machineFolder and
// point at the real host. "TEMP/FUZZ.TX_" here is C:\TEMP\FUZZ.TX_ for the readers.
fs::path hostC(std::string_view relative)
{
    return machineFolder / "drive_c" / relative;
}

void writeHost(const fs::path& path, std::string_view bytes)
{
    // Binary keeps line ends and zero bytes as they are, and truncating keeps the tail of a longer
    // earlier input out of this one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so callers cannot tell an absent file
// from an empty one.
std::string readHost(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Does not return when the promise is broken, so the code after a call may rely on the condition.
void check(bool holds, std::string_view target, std::string_view what)
{
    if (!holds)
        FuzzFailure(target, what);
}

// ---- INI files

void profileDocument(std::string_view input)
{
    platform::ProfileDocument document = platform::ProfileDocument::parse(std::string(input));
    // Compared before any edit, and byte for byte, so odd line ends, comments and broken lines
    // must survive as well as the keys.
    check(document.serialize() == input, "profile", "a document read and written unchanged differs from its file");
    std::vector<std::string> sections = document.sectionNames();
    for (size_t s = 0; s < sections.size() && s < kMostItems; ++s)
        for (const std::string& key : document.keyNames(sections[s]))
            document.findValue(sections[s], key);

    // The middle section has neighbours on both sides when there are enough: of 5 names, index 2
    // is taken. With no sections, setValue has to create "Fuzz".
    std::string section = sections.empty() ? std::string("Fuzz") : sections[sections.size() / 2];
    document.setValue(section, "FuzzKey", "fuzz value");
    platform::ProfileDocument again = platform::ProfileDocument::parse(document.serialize());
    std::optional<std::string_view> value = again.findValue(section, "FuzzKey");
    check(value && *value == "fuzz value", "profile", "a key set in a section does not read back");
    again.deleteKey(section, "FuzzKey");
    again.deleteSection(section);
    // Nothing is compared here; the parse only has to get through what the two deletions left.
    platform::ProfileDocument::parse(again.serialize());
}

// The profile calls on a file of the machine, and the promise of the
// escaped form: every section, key and value written reads back exactly.
void profileCalls(std::string_view input)
{
    const std::string file = "C:\\WINDOWS\\FUZZ.INI";
    writeHost(hostC("WINDOWS/FUZZ.INI"), input);
    // The file was replaced on the host, behind the profile calls, so anything held from the
    // previous input has to go first.
    platform::forgetProfiles();
    std::vector<std::string> sections = platform::readProfileSectionNames(file);
    // At most 20 sections with 20 keys each, so 400 keys are read however large the input is.
    for (size_t s = 0; s < sections.size() && s < kMostItems / 10; ++s) {
        std::vector<std::string> keys = platform::readProfileKeyNames(sections[s], file);
        for (size_t k = 0; k < keys.size() && k < kMostItems / 10; ++k) {
            platform::readProfileString(sections[s], keys[k], "", file, 80);
            platform::readProfileInt(sections[s], keys[k], 7, file);
        }
    }
    // A section read in one pass from the disk (as the dates read [intl])
    // is the section the held file gives.
    if (!sections.empty()) {
        const std::string& middle = sections[sections.size() / 2];
        std::vector<std::string> keys = platform::readProfileKeyNames(middle, file);
        // Only ever shortens the list; a plain resize to 8 would pad a short one with empty names.
        // The absent key added next makes both ways of reading report a missing value too.
        keys.resize(std::min<size_t>(keys.size(), 8));
        keys.push_back("absent key");
        // These views point into the strings of keys, which must stay unchanged until both reads
        // are done.
        std::vector<std::string_view> wanted(keys.begin(), keys.end());
        // The order matters: the first read must find nothing held, and the section names are then
        // read to load the file before the same question is asked again.
        platform::forgetProfiles();
        std::vector<std::optional<std::string>> fromDisk = platform::readProfileStoredValues(middle, wanted, file);
        platform::readProfileSectionNames(file);  // the file held again
        check(fromDisk == platform::readProfileStoredValues(middle, wanted, file), "profile-calls",
              "a section read in one pass from the disk differs from what the held file gives");
    }
    // The keys of a section written together into a new file (the way a
    // protocol's record is written: whole, its names checked for twins)
    // give the file the same keys written one by one give.
    if (!sections.empty()) {
        std::vector<std::pair<std::string, std::string>> keys;
        for (const std::string& key : platform::readProfileKeyNames(sections.front(), file)) {
            if (keys.size() == kMostItems / 10)
                break;
            keys.emplace_back(key, platform::readProfileString(sections.front(), key, "", file));
        }
        // Both files must start from nothing, or keys left by an earlier input would be merged
        // into the comparison.
        std::error_code removed;
        for (const char* name : {"WINDOWS/WHOLE.INI", "WINDOWS/ONEBYONE.INI"})
            fs::remove(hostC(name), removed);
        platform::forgetProfiles();
        platform::writeProfileStrings(sections.front(), keys, "C:\\WINDOWS\\WHOLE.INI", platform::ValueForm::Exact);
        for (const auto& [key, value] : keys)
            platform::writeProfileString(sections.front(), key, value, "C:\\WINDOWS\\ONEBYONE.INI",
                                         platform::ValueForm::Exact);
        platform::forgetProfiles();
        // Raw host bytes are compared, so the order of keys, the spacing and the line ends must
        // agree and not just the values.
        check(readHost(hostC("WINDOWS/WHOLE.INI")) == readHost(hostC("WINDOWS/ONEBYONE.INI")), "profile-calls",
              "keys written together differ from the same keys written one by one");
    }
    if (!sections.empty()) {
        platform::writeProfileString(sections.front(), "FuzzKey", "value", file);
        platform::deleteProfileKey(sections.front(), "FuzzKey", file);
    }

    // Names and a value cut from the input itself, into a fresh file.
    size_t third = input.size() / 3;
    // The pieces start at 0, one third and two thirds of the input. For 300 bytes the section is
    // bytes 0 to 39, the key 100 to 139 and the value 200 to 299. Below 3 bytes a third is 0, the
    // section is empty and the check is skipped.
    std::string section(input.substr(0, std::min<size_t>(third, 40)));
    std::string key(input.substr(third, std::min<size_t>(third, 40)));
    std::string value(input.substr(2 * third, 200));
    if (section.empty() || key.empty() || value.empty())
        return;
    const std::string fresh = "C:\\WINDOWS\\FRESH.INI";
    std::error_code ec;
    fs::remove(hostC("WINDOWS/FRESH.INI"), ec);
    platform::forgetProfiles();
    check(platform::writeProfileString(section, key, value, fresh, platform::ValueForm::Exact), "profile-calls",
          "a key cannot be written to a fresh file");
    // Without this the value could come from memory and the escaped text in the file would go
    // untested.
    platform::forgetProfiles();
    // The unusual default makes a lost key show up as a mismatch, where an empty default would
    // look like an empty value.
    check(platform::readProfileString(section, key, "\x01missing", fresh) == value, "profile-calls",
          "a section, key and value written in the exact form do not read back as written");
}

// ---- dBASE tables

void dbaseTable(std::string_view input)
{
    writeHost(hostC(std::string(kStateFolder) + "/FUZZ.DBF"), input);
    platform::TableReader reader;
    // Refusing a damaged table is a proper answer and no finding; the same goes for a single
    // record that does not read.
    if (reader.open("C:\\TIDEWL\\BEFORE.CMP\\FUZZ.DBF") != platform::TableOk)
        return;
    std::vector<std::string> values;
    for (uint32_t index = 0; index < reader.recordCount() && index < kMostItems; ++index) {
        bool deleted = false;
        if (reader.read(index, values, &deleted) == platform::TableOk) {
            check(values.size() == reader.fields().size(), "dbf", "a record has another number of fields than the table");
            for (const std::string& text : values)
                platform::TableReader::trimmed(text);
        }
    }
    // Records count from 0, so this index is one past the last, and in an empty table it is record
    // 0. The reader has to cope with it; the result does not matter.
    reader.read(reader.recordCount(), values);
}

// ---- analysis protocols and drive result files, as the uninstall reads them

void readProtocol()
{
    platform::forgetProfiles();
    uninstall::DriveUndo drives;
    if (drives.build(kProtocol)) {
        std::vector<uninstall::Row> groups = drives.groupRows();
        for (size_t g = 0; g < groups.size() && g < kMostItems; ++g)
            drives.fileRows(g);
    }
    uninstall::TextUndo texts;
    texts.build(kProtocol);
    for (const uninstall::Row& file : texts.fileRows())
        texts.lineRows(file.text);
    texts.removeMergeFiles();
    uninstall::IniUndo inis;
    inis.build(kProtocol);
    for (const uninstall::Row& file : inis.fileRows()) {
        // Rows are addressed by position from here on: s picks a section of this block and k a key
        // within that section, so both indexes must come from lists made from the same block.
        uninstall::IniUndo::Block block = inis.blockOf(file.text);
        std::vector<uninstall::Row> sections = uninstall::IniUndo::sectionRows(block);
        for (size_t s = 0; s < sections.size() && s < kMostItems; ++s) {
            std::vector<uninstall::Row> keys = uninstall::IniUndo::keyRows(block, s);
            for (size_t k = 0; k < keys.size() && k < kMostItems; ++k)
                uninstall::IniUndo::keyValues(block, s, k);
        }
    }
    uninstall::SavedFilesUndo saved;
    saved.build(kProtocol);
    std::vector<uninstall::Row> rows = saved.rows();
    for (size_t row = 0; row < rows.size() && row < kMostItems; ++row)
        saved.details(row);
}

// Varies the protocol alone. The real drive result file is written back because a driveResult run
// in the same process may have left its own bytes there.
void protocol(std::string_view input)
{
    writeHost(hostC(std::string(kStateFolder) + "/" + kDriveResultName), seedDriveResult);
    writeHost(hostC(std::string(kStateFolder) + "/" + kProtocolName), input);
    readProtocol();
}

// The mirror of protocol(): the real protocol is restored and only the drive result file carries
// the input.
void driveResult(std::string_view input)
{
    writeHost(hostC(std::string(kStateFolder) + "/" + kProtocolName), seedProtocol);
    writeHost(hostC(std::string(kStateFolder) + "/" + kDriveResultName), input);
    readProtocol();
}

// ---- install scripts

void readScript(std::string_view target)
{
    setup::SetupState state;
    state.programDirectory = kPackage;
    state.startDirectory = "C:\\";
    state.sourceText = "C:\\PACKAGES\\FUZZ";
    state.targetText = "C:\\WINDOWS";
    setup::BatchWindow window(silence, true);
    setup::SetupServices services(state, window);
    setup::ReadDirectives(services);
    setup::Script script = setup::LoadScript(kPackage, 1);
    // The two lists run in parallel, so an index into one must be valid in the other.
    check(script.lines.size() == script.fullLines.size(), target, "the script's lines and uncut lines differ in number");
    setup::Placeholders places{"C:\\NEWAPP\\", "C:\\WINDOWS", "C:\\PACKAGES\\FUZZ\\"};
    for (size_t i = 0; i < script.lines.size() && i < kMostItems; ++i) {
        const std::string& line = script.lines[i];
        check(line.size() <= 255, target, "a script line is longer than the interpreter takes");
        setup::ScriptKeyword(line);
        std::string arguments = setup::ScriptArguments(line);
        int fields = setup::ScriptFieldCount(arguments, ',');
        // The upper bound is included, so a count of 3 asks for numbers 0 to 3, one call more than
        // the count. No line gets more than 32 calls.
        for (int f = 0; f <= fields && f < 32; ++f)
            setup::ScriptField(arguments, ',', f);
        setup::ReplacePlaceholders(arguments, places);
        long number = 0;
        setup::ParseNumber(arguments, number);
    }
}

void installInf(std::string_view input)
{
    std::error_code ec;
    // Both script targets use this folder, and an Install.dat left by installDat must not stand
    // beside the script being tested.
    fs::remove(hostC("PACKAGES/FUZZ/Install.dat"), ec);
    writeHost(hostC("PACKAGES/FUZZ/Install.inf"), input);
    readScript("install-inf");
}

void installDat(std::string_view input)
{
    std::string text;
    // An input that does not decode is no finding. One that does is compared as text after a
    // second round, not as encoded bytes, so the encoder may choose a different encoding from the
    // input's.
    if (setup::DecodeInstallDat(input, text)) {
        std::string back;
        check(setup::DecodeInstallDat(setup::EncodeInstallDat(text), back) && back == text, "install-dat",
              "a script encoded and decoded again differs");
    }
    std::string back;
    // The opposite direction holds for every input: whatever the bytes are, taken as plain text
    // they must survive encoding.
    check(setup::DecodeInstallDat(setup::EncodeInstallDat(input), back) && back == input, "install-dat",
          "a text encoded and decoded again differs");
    writeHost(hostC("PACKAGES/FUZZ/Install.dat"), input);
    readScript("install-dat");
}

// ---- SZDD

void szdd(std::string_view input)
{
    std::string expanded;
    int error = 0;
    bool expandedInMemory = platform::lzExpandBytes(input, expanded, &error);

    writeHost(hostC("TEMP/FUZZ.TX_"), input);
    std::error_code ec;
    // If the copy fails, output from the previous input must not be there to be read as this
    // one's.
    fs::remove(hostC("TEMP/FUZZ.TXT"), ec);
    platform::lzExpandedName("C:\\TEMP\\FUZZ.TX_");
    int64_t written = platform::lzCopyFile("C:\\TEMP\\FUZZ.TX_", "C:\\TEMP\\FUZZ.TXT");
    // Agreement is demanded only when the memory expansion succeeded and the file is recognised as
    // compressed. A negative result from the copy then fails the size check, since no size is
    // negative.
    if (expandedInMemory && platform::isLzCompressed("C:\\TEMP\\FUZZ.TX_")) {
        check(written == static_cast<int64_t>(expanded.size()), "szdd",
              "the file expansion and the expansion in memory disagree on the size");
        check(readHost(hostC("TEMP/FUZZ.TXT")) == expanded, "szdd",
              "the file expansion and the expansion in memory disagree");
    }
    std::string back;
    check(platform::lzExpandBytes(platform::lzStoreBytes(input, 'X'), back) && back == input, "szdd",
          "stored bytes do not expand to themselves");
}

}  // namespace

// Ends the process through SIGABRT, which the mutation driver catches to save the input. The
// lengths are passed to the format because a string_view need not end in a zero byte.
void FuzzFailure(std::string_view target, std::string_view what)
{
    std::fprintf(stderr, "\n%.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

const std::vector<Target>& targets()
{
    // Each row is the target's name, its corpus folder and its function; "profile-calls" shares
    // the seeds of "profile". The driver runs targets in this order and mixes the name into its
    // random seed, so renaming one changes its mutated inputs.
    static const std::vector<Target> all = {
        {"profile", "profile", profileDocument},
        {"profile-calls", "profile", profileCalls},
        {"dbf", "dbf", dbaseTable},
        {"protocol", "protocol", protocol},
        {"drive-result", "drive-result", driveResult},
        {"install-inf", "install-inf", installInf},
        {"install-dat", "install-dat", installDat},
        {"szdd", "szdd", szdd},
    };
    return all;
}

// Gives nullptr for an unknown name. The pointer stays valid for the whole run, as the table is
// static and constant.
const Target* findTarget(std::string_view name)
{
    for (const Target& target : targets())
        if (name == target.name)
            return &target;
    return nullptr;
}

bool prepareMachine(const fs::path& stateFolder)
{
    std::string pattern = (fs::temp_directory_path() / "tidewell-fuzz-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so pattern must be a writable string
    // and holds the real folder afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return false;
    }
    machineFolder = fs::path(pattern) / "machine";
    std::string error;
    if (!platform::createDemoMachine(machineFolder, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::error_code ec;
    fs::remove(machineFolder / "dosdevices" / "z:", ec);
    fs::create_directories(hostC(kStateFolder), ec);
    fs::create_directories(hostC("PACKAGES/FUZZ"), ec);
    // Each of these calls sets ec anew, so the test below judges the copy.
    fs::copy(stateFolder, hostC(kStateFolder), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "Cannot copy the compare state %s: %s\n", stateFolder.c_str(), ec.message().c_str());
        return false;
    }
    seedProtocol = readHost(hostC(std::string(kStateFolder) + "/" + kProtocolName));
    seedDriveResult = readHost(hostC(std::string(kStateFolder) + "/" + kDriveResultName));

    machine = platform::Machine::open(machineFolder, &error);
    if (!machine) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    platform::Machine::setCurrent(&*machine);
    common::setProgramDirectory("C:\\TIDEWL\\");
    store::ResetOptions();
    store::options().workPath = "C:\\TIDEWL\\";
    store::currentCompareState() = "BEFORE.CMP";
    // Opened before the interface that takes it; readScript hands the same stream to its batch
    // window.
    silence = std::fopen("/dev/null", "w");
    quietInterface = std::make_unique<common::ConsoleUserInterface>(silence);
    quietInterface->setQuietProgress(true);
    common::setUserInterface(quietInterface.get());
    return true;
}

void removeMachine()
{
    // The order is deliberate: held profiles go while the machine is still current, then the
    // pointer is cleared, and only then is the object it pointed to destroyed.
    platform::forgetProfiles();
    platform::Machine::setCurrent(nullptr);
    machine.reset();
    removeMachineFolder();
}

// Deletes files only and leaves the machine object alone, so it also serves the driver's signal
// handlers and atexit. The parent is removed because that is the folder mkdtemp made. Calling it
// again finds nothing to delete, and the error code form does not throw on a file system error.
void removeMachineFolder()
{
    std::error_code ec;
    if (!machineFolder.empty())
        fs::remove_all(machineFolder.parent_path(), ec);
}

}  // namespace fuzz
