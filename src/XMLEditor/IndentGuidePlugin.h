#pragma once

#include "XMLEditor/XMLTextView.h"

#include <QPointer>
#include <QRectF>

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace XMLEditor {

// One visible line as the guides see it: where it is drawn, how deep its own text is
// indented, and whether it holds nothing but white space.
struct IndentGuideLineInfo {
    qreal y = 0;
    qreal height = 0;
    int rawLevel = 0;
    bool isBlank = false;
};

// The guide levels that can be seen, first to last.
struct IndentGuideLevelRange {
    int first = 1;
    int last = std::numeric_limits<int>::max();
    friend bool operator==(const IndentGuideLevelRange&, const IndentGuideLevelRange&) = default;
};

// One piece of guide: the level it marks (1 for the first) on one line.
struct IndentGuideSegment {
    int guideLevel = 0;
    qreal y = 0;
    qreal height = 0;
    bool isActive = false;
    friend bool operator==(const IndentGuideSegment&, const IndentGuideSegment&) = default;
};

// Thin vertical lines at the indentation levels of the visible lines, so that the
// nesting of elements can be followed down the page; the guide at the level of the
// caret's line is drawn stronger. A level's guide runs only along lines indented
// deeper than that level, and blank lines take the deeper of their neighbours' levels
// so that guides run on through them.
class IndentGuidePlugin : public TextViewPlugin {
public:
    // Adds itself to the view.
    explicit IndentGuidePlugin(XMLTextView* textView);
    ~IndentGuidePlugin() override;
    IndentGuidePlugin(const IndentGuidePlugin&) = delete;
    IndentGuidePlugin& operator=(const IndentGuidePlugin&) = delete;

    bool isEnabled = false;
    int indentUnitWidth = 2;
    bool usesTabs = false;
    // A hidden layer draws nothing; it keeps its guides until the next update.
    bool isLayerHidden = true;

    // Recomputes the guides of the visible lines (nothing while disabled).
    void updateGuides();

    struct Guide {
        QRectF rect;
        bool isActive = false;
        friend bool operator==(const Guide&, const Guide&) = default;
    };
    const std::vector<Guide>& guides() const { return guides_; }

    void viewportDidLayOut() override { updateGuides(); }
    void draw(QPainter& painter, const QRect& dirty) override;

    // The leading spaces and tabs of a line (the first other character ends the count).
    struct Indentation {
        int spaces = 0;
        int tabs = 0;
    };
    static Indentation leadingIndentation(std::string_view line);
    // The indentation step the document uses: the greatest common divisor of the
    // leading-space counts of the lines that are indented with spaces only and go on
    // with a "<"; none when no line counts.
    static std::optional<int> detectIndentUnit(std::string_view text);
    static std::vector<int> effectiveLevels(const std::vector<IndentGuideLineInfo>& lines);
    // A guide further left or right than the viewport is never drawn, so it is never
    // made either: a line indented by thousands of spaces costs no more than the
    // levels that fit across the view.
    static IndentGuideLevelRange visibleLevels(qreal startX, qreal step, qreal viewportWidth);
    static std::vector<IndentGuideSegment> segments(const std::vector<IndentGuideLineInfo>& lines,
                                                    const std::vector<int>& levels, int activeLevel,
                                                    IndentGuideLevelRange range = {});

private:
    int documentUnit();

    QPointer<XMLTextView> textView_;
    std::vector<Guide> guides_;
    // The unit detected in the text of one revision of the view.
    std::optional<quint64> detectedRevision_;
    std::optional<int> detectedUnit_;
};

} // namespace XMLEditor
