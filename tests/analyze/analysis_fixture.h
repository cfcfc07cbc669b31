#pragma once

// A machine with a compare state C:\WORK\BEFORE.CMP and an analysis run
// writing PROTO1.INI and PROTO1.TXT there, for tests of single comparisons.

#include "analyze/analysis_run.h"
#include "platform/profile/profile.h"
#include "support/compare_state_fixture.h"

#include <utility>

namespace testing_support {

class AnalysisFixture : public CompareStateFixture {
protected:
    void SetUp() override
    {
        CompareStateFixture::SetUp();
        analyze::AnalysisRun& run = analyze::run();
        run.protocolPath = kProtocol;
        run.protocolStem = "C:\\WORK\\BEFORE.CMP\\PROTO1";
        run.mirrorPath = "C:\\WORK\\BEFORE.CMP\\Mirror.INI";
        run.errorNumber = 1;
        run.crcCheck = run.crcUse = false;
        run.report.open("C:\\WORK\\BEFORE.CMP\\PROTO1.TXT");
    }
    void TearDown() override { analyze::run().report.close(); }

    // The keys of a protocol section in file order, with their values.
    std::vector<std::pair<std::string, std::string>> keys(std::string_view section,
                                                          std::string_view file = kProtocol)
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (const std::string& key : platform::readProfileKeyNames(section, file))
            result.emplace_back(key, platform::readProfileString(section, key, "###", file));
        return result;
    }
    std::string report()
    {
        analyze::run().report.close();
        return temp.readC("WORK/BEFORE.CMP/PROTO1.TXT");
    }
    void saved(std::string_view name, std::string_view content) { temp.writeC("WORK/BEFORE.CMP/" + std::string(name), content); }
};

using Keys = std::vector<std::pair<std::string, std::string>>;

}  // namespace testing_support
