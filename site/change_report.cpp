/*
 * Turns a list of scan changes into one block of text for the operator and one JSON result per
 * change; the results go out while the block is still being gathered.
 */
#include "site/change_report.h"

#include "site/json_results.h"

#include <string>

namespace trovex::site {

void reportChanges(const StepSession& session, const std::filesystem::path& since,
                   const std::vector<ScanChange>& changes) {
    std::string lines = "\n";
    if (changes.empty()) lines += "Nothing changed since " + since.string() + ".\n";
    for (const ScanChange& change : changes) {
        lines += changeLine(change) + '\n';
        session.result(scanChangeJson(change));
    }
    session.op.aside(lines);
}

}  // namespace trovex::site
