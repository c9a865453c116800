#include "XMLEditor/IndentDetector.h"

#include <map>
#include <numeric>

namespace XMLEditor {

std::optional<IndentStyle> IndentDetector::detectIndentStyle(QStringView text) {
    qsizetype tabLines = 0, previous = 0;
    std::map<qsizetype, qsizetype> increases; // increase of leading spaces -> how often
    // Lines are cut at every line feed; a carriage return before it is part of the
    // line end and never of the indentation, so CR LF documents read line by line too.
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype feed = text.indexOf(u'\n', start);
        QStringView line = text.sliced(start, (feed < 0 ? text.size() : feed) - start);
        start = feed < 0 ? text.size() + 1 : feed + 1;
        if (line.isEmpty() || line == u"\r") continue;
        if (line[0] == u'\t') {
            ++tabLines;
        } else if (line[0] == u' ') {
            qsizetype spaces = 0;
            while (spaces < line.size() && line[spaces] == u' ') ++spaces;
            // A jump deeper than any indent step (aligned text, a hostile file) says
            // nothing about the step: a style of a million spaces would go into every Tab.
            qsizetype increase = spaces - previous;
            if (increase >= 1 && increase <= IndentStyle::maximumSpaceCount) ++increases[increase];
            previous = spaces;
        } else {
            previous = 0;
        }
    }
    qsizetype total = 0;
    for (const auto& [increase, count] : increases) total += count;
    if (tabLines >= 1 && tabLines >= total) return IndentStyle::tabs();
    if (increases.empty()) return std::nullopt;
    qsizetype divisor = 0;
    for (const auto& [increase, count] : increases) divisor = std::gcd(divisor, increase);
    if (divisor >= 2) return IndentStyle::spaces(int(divisor));
    // Ties go to the smallest increase, so the answer does not depend on hashing.
    auto most = increases.begin();
    for (auto it = increases.begin(); it != increases.end(); ++it)
        if (it->second > most->second) most = it;
    return IndentStyle::spaces(int(most->first));
}

} // namespace XMLEditor
