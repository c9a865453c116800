#pragma once

#include "XMLEditor/XMLCompletionItem.h"

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class QKeyEvent;
class QListView;

namespace XMLEditor {

class CompletionListModel;

// The list of proposals shown under the caret while the user types. It floats above
// the editor without taking the keyboard: the text view keeps the focus and hands it
// the keys that move in the list, accept a proposal or dismiss it.
class CompletionWindow : public QFrame {
    Q_OBJECT
public:
    static constexpr int visibleRows = 10;

    explicit CompletionWindow(QWidget* owner);

    // Shows the list (the first row selected) with its top left corner at `anchor`,
    // in global coordinates, or above `caretTop` when there is no room below; a list
    // refreshed on the same line keeps its place.
    void present(QList<XMLCompletionItem> items, QPoint anchor, int caretTop);
    const QList<XMLCompletionItem>& items() const;
    std::optional<XMLCompletionItem> selectedItem() const;
    QListView* listView() const { return list_; }

    // Up, Down, Page Up and Page Down move the selection; Return, Enter and Tab accept
    // the selected proposal; Escape closes the window. Other keys are not taken.
    bool handleKey(QKeyEvent* event);

    // The user chose a proposal (by key or double click); the window is already closed.
    std::function<void(const XMLCompletionItem&)> onAccept;

private:
    void accept();
    QSize preferredSize() const;

    CompletionListModel* model_;
    QListView* list_;
};

} // namespace XMLEditor
