#include "XMLEditor/IndentGuidePlugin.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace XMLEditor {

namespace {
// Guide colours: the tertiary label colour (the text colour at about a quarter) at
// 0.3, and for the active guide the secondary label colour (about half) at 0.5.
constexpr float normalGuideAlpha = 0.26f * 0.3f;
constexpr float activeGuideAlpha = 0.5f * 0.5f;

bool isBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; });
}
} // namespace

IndentGuidePlugin::IndentGuidePlugin(XMLTextView* textView) : textView_(textView) {
    textView->addPlugin(this);
}

IndentGuidePlugin::~IndentGuidePlugin() {
    if (textView_) textView_->removePlugin(this);
}

IndentGuidePlugin::Indentation IndentGuidePlugin::leadingIndentation(std::string_view line) {
    Indentation result;
    for (char c : line) {
        if (c == ' ') ++result.spaces;
        else if (c == '\t') ++result.tabs;
        else break;
    }
    return result;
}

std::optional<int> IndentGuidePlugin::detectIndentUnit(std::string_view text) {
    int unit = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        auto indentation = leadingIndentation(line);
        std::size_t first = std::size_t(indentation.spaces + indentation.tabs);
        if (indentation.tabs > 0 || indentation.spaces == 0 || first >= line.size() || line[first] != '<') continue;
        unit = std::gcd(unit, indentation.spaces);
        if (unit == 1) return 1;
    }
    if (unit == 0) return std::nullopt;
    return unit;
}

std::vector<int> IndentGuidePlugin::effectiveLevels(const std::vector<IndentGuideLineInfo>& lines) {
    std::vector<int> levels(lines.size());
    // The level of the nearest non-blank line before each line, then after it.
    int before = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        levels[i] = lines[i].isBlank ? before : lines[i].rawLevel;
        if (!lines[i].isBlank) before = lines[i].rawLevel;
    }
    int after = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].isBlank) levels[i] = std::max(levels[i], after);
        else after = lines[i].rawLevel;
    }
    return levels;
}

IndentGuideLevelRange IndentGuidePlugin::visibleLevels(qreal startX, qreal step, qreal viewportWidth) {
    if (step <= 0) return {1, 0};
    // Level g is drawn at startX + step * g; the bounds are kept in floating point until
    // clamped, so that a text start far off to the left cannot overflow them.
    qreal first = std::max(1.0, std::ceil(-startX / step));
    qreal last = std::floor((viewportWidth - startX) / step);
    constexpr qreal highest = std::numeric_limits<int>::max();
    if (last < first) return {1, 0};
    return {int(std::min(first, highest)), int(std::min(last, highest))};
}

std::vector<IndentGuideSegment> IndentGuidePlugin::segments(const std::vector<IndentGuideLineInfo>& lines,
                                                            const std::vector<int>& levels, int activeLevel,
                                                            IndentGuideLevelRange range) {
    std::vector<IndentGuideSegment> result;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int g = std::max(range.first, 1); g < levels[i] && g <= range.last; ++g)
            result.push_back({g, lines[i].y, lines[i].height, g == activeLevel});
    return result;
}

int IndentGuidePlugin::documentUnit() {
    if (detectedRevision_ != textView_->revision()) {
        detectedRevision_ = textView_->revision();
        detectedUnit_ = detectIndentUnit(textView_->bytes());
    }
    return detectedUnit_.value_or(indentUnitWidth);
}

void IndentGuidePlugin::updateGuides() {
    if (!isEnabled || !textView_) return;
    XMLTextView& view = *textView_;
    std::vector<Guide> guides;
    auto show = [&] {
        if (guides == guides_) return;
        guides_ = std::move(guides);
        view.viewport()->update();
    };

    int unit = indentUnitWidth;
    if (unit < 1) return show();
    if (!usesTabs && view.byteLength() > 0) unit = documentUnit();

    // One record per visible line of the document; a wrapped line is one record as
    // tall as all its rows, so its guides run on along them.
    auto [first, last] = view.visibleLines();
    int lineCount = int(view.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    int lineHeight = view.lineHeight();
    std::vector<IndentGuideLineInfo> lines;
    std::vector<int> lineNumbers;
    std::optional<qreal> textStartX, levelWidth;
    for (int line = first; line <= last && line < lineCount; ++line) {
        int start = view.lineStartByte(line);
        int end = int(view.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(line)));
        std::string_view text = view.bytes(start, end - start);
        auto indentation = leadingIndentation(text);
        IndentGuideLineInfo info;
        info.rawLevel = indentation.tabs > 0 ? indentation.tabs : indentation.spaces / unit;
        info.isBlank = isBlankLine(text);
        QPoint at = view.pointAtByte(start);
        info.y = at.y();
        info.height = lineHeight * std::max<long>(1, view.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, long(line)));
        if (!levelWidth && info.rawLevel >= 1 && !info.isBlank) {
            // Measured across the line's whole indentation, so that rounding spreads
            // over its levels; where that wraps onto a later row, across its first
            // level (the horizontal distance to a later row says nothing of the width).
            for (int measured : {info.rawLevel, 1}) {
                int index = usesTabs ? measured : measured * unit;
                QPoint end = view.pointAtByte(start + index);
                if (end.y() != at.y() || end.x() - at.x() <= 0) continue;
                textStartX = at.x();
                levelWidth = qreal(end.x() - at.x()) / measured;
                break;
            }
        }
        lines.push_back(info);
        lineNumbers.push_back(line);
    }
    if (lines.empty()) return show();

    qreal spaceWidth = qreal(view.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT), " "));
    qreal step = levelWidth.value_or(spaceWidth * unit);
    if (step <= 0) return show();
    qreal startX = textStartX.value_or(view.pointAtByte(view.lineStartByte(first)).x());

    int caretLine = view.lineOfByte(int(view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
    auto caretRecord = std::find(lineNumbers.begin(), lineNumbers.end(), caretLine);
    int activeLevel = caretRecord == lineNumbers.end() ? 0 : lines[std::size_t(caretRecord - lineNumbers.begin())].rawLevel;

    // Half a point, which on a screen of one pixel per point is drawn as one pixel.
    qreal width = std::max(0.5, 1.0 / view.devicePixelRatioF());
    auto range = visibleLevels(startX, step, view.viewport()->width());
    for (const auto& segment : segments(lines, effectiveLevels(lines), activeLevel, range)) {
        qreal x = std::round(startX + step * segment.guideLevel);
        guides.push_back({QRectF(x, segment.y, width, segment.height), segment.isActive});
    }
    show();
}

void IndentGuidePlugin::draw(QPainter& painter, const QRect& dirty) {
    if (isLayerHidden || guides_.empty() || !textView_) return;
    QColor normal = textView_->palette().color(QPalette::Text), active = normal;
    normal.setAlphaF(normalGuideAlpha);
    active.setAlphaF(activeGuideAlpha);
    for (const auto& guide : guides_)
        if (guide.rect.intersects(QRectF(dirty))) painter.fillRect(guide.rect, guide.isActive ? active : normal);
}

} // namespace XMLEditor
