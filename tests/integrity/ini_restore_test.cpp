// INI entries that Windows programs write but the profile calls cannot
// address as they stand: a section name that stands twice, an empty key
// name, a NUL byte in a section name, a value that looks like this
// program's own escaped form. Each change to them is restored exactly, or
// the dry run and the uninstall both say which key cannot be and why (and
// end as done with errors); never a dry run that promises a restore the
// uninstall then skips without a word. (A key written back goes to the end
// of its section, so the deleted ones here stood last.)

#include "integrity_fixture.h"

namespace {

struct IniCase {
    const char* name;
    std::string frozenTail;     // added to WIN.INI before the freeze
    std::string installedTail;  // what the installation leaves there instead
    bool restorable;
};

std::string nul(const char* before, const char* after)
{
    return std::string(before) + '\0' + after;
}

const IniCase kCases[] = {
    {"a changed key in the second of two [fonts]", "[fonts]\r\nSymbol=SYMBOL.FON\r\n", "[fonts]\r\nSymbol=NEW.FON\r\n", true},
    {"a key added to the second of two [fonts]", "[fonts]\r\nSymbol=SYMBOL.FON\r\n",
     "[fonts]\r\nSymbol=SYMBOL.FON\r\nNew=NEW.FON\r\n", true},
    {"a key deleted from the second of two [fonts]", "[fonts]\r\nSymbol=SYMBOL.FON\r\nGone=GONE.FON\r\n",
     "[fonts]\r\nSymbol=SYMBOL.FON\r\n", true},
    {"an empty key name changed", "[App]\r\n=v\r\nk=1\r\n", "[App]\r\n=w\r\nk=1\r\n", true},
    {"an empty key name added", "[App]\r\nk=1\r\n", "[App]\r\nk=1\r\n=v\r\n", true},
    {"an empty key name deleted", "[App]\r\nk=1\r\n=v\r\n", "[App]\r\nk=1\r\n", true},
    {"a NUL byte in a section name, a key changed", nul("[A", "pp]\r\nk=1\r\n"), nul("[A", "pp]\r\nk=2\r\n"), true},
    {"a NUL byte in a section name, the section deleted", nul("[A", "pp]\r\nk=1\r\n"), "", true},
    {"a value that begins with the escape marker", "[App]\r\nk=~esc~\\x41\r\n", "[App]\r\nk=new\r\n", true},
    {"a key name that begins with the escape marker", "[App]\r\n~esc~\\x41=1\r\n", "[App]\r\n~esc~\\x41=2\r\n", true},
    // The second [fonts] merged into the first: which of the two the
    // deleted key belongs in is not known.
    {"a key of a second [fonts] whose section is gone", "[fonts]\r\nSymbol=SYMBOL.FON\r\n", "", false},
};

void PrintTo(const IniCase& c, std::ostream* out)
{
    *out << c.name;
}

// The INI part of a dry run's listing (the drive job lists WIN.INI as a
// changed file it leaves to the INI job).
std::string iniRows(const std::string& listing)
{
    size_t start = listing.find("INI files:");
    return start == std::string::npos ? std::string() : listing.substr(start, listing.find("Saved files:") - start);
}

class IniRestore : public testing_support::IntegrityFixture, public ::testing::WithParamInterface<IniCase> {};

}  // namespace

TEST_P(IniRestore, TheDryRunShowsWhatTheUninstallDoes)
{
    const IniCase& c = GetParam();
    const std::string demo = temp.readC("WINDOWS/WIN.INI");
    const std::string frozen = demo + c.frozenTail;
    const std::string installed = demo + c.installedTail;
    temp.writeC("WINDOWS/WIN.INI", frozen);
    ASSERT_EQ(run({"freeze", "before"}), shell::ExitDone);
    temp.writeC("WINDOWS/WIN.INI", installed);
    ASSERT_EQ(run({"analyze"}), shell::ExitDone);

    Output dryRun = capture({"uninstall", "--dry-run"});
    Output uninstall = capture({"uninstall"});
    if (c.restorable) {
        EXPECT_EQ(dryRun.code, shell::ExitDone) << dryRun.err;
        EXPECT_EQ(iniRows(dryRun.out).find("not possible"), std::string::npos) << dryRun.out;
        EXPECT_EQ(uninstall.code, shell::ExitDone) << uninstall.err;
        EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), frozen);
        return;
    }
    const std::string refusal = "The entry Symbol of the section [fonts] can not be restored in the INI file "
                                "C:\\WINDOWS\\WIN.INI: the file holds 1 sections of that name and its saved copy 2, "
                                "so which of them the key belongs in is not known.";
    EXPECT_EQ(dryRun.code, shell::ExitDoneWithErrors);
    EXPECT_NE(iniRows(dryRun.out).find("deleted  not possible   Symbol"), std::string::npos) << dryRun.out;
    EXPECT_NE(dryRun.err.find(refusal), std::string::npos) << dryRun.err;
    EXPECT_EQ(uninstall.code, shell::ExitDoneWithErrors);
    EXPECT_NE(uninstall.err.find(refusal), std::string::npos) << uninstall.err;
    EXPECT_EQ(temp.readC("WINDOWS/WIN.INI"), installed);
}

INSTANTIATE_TEST_SUITE_P(Entries, IniRestore, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IniCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
