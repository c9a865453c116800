#pragma once

#include "App/State/AppStateTypes.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace App {

// The two groups of document templates.
enum class TemplateTab { builtIn, custom };

template <> struct RawValues<TemplateTab> {
    static constexpr std::array<std::pair<TemplateTab, std::string_view>, 2> cases{{
        {TemplateTab::builtIn, "Built-in"},
        {TemplateTab::custom, "Custom"},
    }};
};

// A segmented choice between the built-in and the custom templates, the Custom
// segment carrying the number of custom templates. The selection is the caller's:
// the selector shows what it is given and reports what the user picks.
class TemplateTabSelector : public QWidget {
    Q_OBJECT
public:
    explicit TemplateTabSelector(TemplateTab selection = TemplateTab::builtIn, int customCount = 0,
                                 QWidget* parent = nullptr);

    TemplateTab selection() const { return selection_; }
    // Shows the selection without reporting it.
    void setSelection(TemplateTab selection);
    int customCount() const { return customCount_; }
    void setCustomCount(int count);

    QAbstractButton* button(TemplateTab tab) const;
    // The count of custom templates, shown only when there is at least one.
    QLabel* badge() const { return badge_; }

signals:
    // The user picked another segment.
    void selectionChanged(App::TemplateTab selection);

private:
    void refresh();

    TemplateTab selection_;
    int customCount_;
    QAbstractButton* builtInButton_;
    QAbstractButton* customButton_;
    QLabel* badge_;
};

} // namespace App
