#include "analyze/analyze_driver.h"

namespace analyze {

namespace {
int lastNumber = 0;
std::string lastReport;
}  // namespace

void CompareSystemState()
{
    // The comparisons come with the analysis engine.
}

int LastProtocolNumber()
{
    return lastNumber;
}

std::string LastReportPath()
{
    return lastReport;
}

}  // namespace analyze
