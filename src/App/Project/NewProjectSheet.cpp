/*
 * Builds the new-project dialog: a title, a name field filled with defaultName, one clickable card
 * for each entry of the static cards() table, and a Cancel button. Each card is a custom-painted
 * TemplateCardButton inside a TemplateCardPlate that draws its rounded background. Clicking a card
 * calls choose with that card's kind. choose passes the name (or defaultName when the field is
 * empty) and the kind to AppState, then accepts; Cancel rejects without touching AppState. cards_
 * keeps the buttons in table order so that card() can look one up by kind.
 */
#include "App/Project/NewProjectSheet.h"

#include "App/State/AppState.h"
#include "App/Window/PanelStyle.h"

#include "SharedUI/NodeSymbols.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace App {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The content of a card, 140 by 100 points, all of it clickable: the kind's symbol,
// its name and what it makes, in one centred column. No selected state, no hover.
class TemplateCardButton : public QAbstractButton {
public:
    static constexpr int contentWidth = 140;
    static constexpr int contentHeight = 100;
    // symbolSide is the pixmap size requested; symbolFrameHeight is the taller slot the pixmap is
    // centred in vertically.
    static constexpr int symbolSide = 28;
    static constexpr int symbolFrameHeight = 32;
    static constexpr int spacing = 8;

    TemplateCardButton(const NewProjectSheet::Card& card, QWidget* parent)
        : QAbstractButton(parent), card_(card), title_(qText(rawValue(card.kind))), description_(qText(card.description)) {
        setObjectName(title_);
        setFixedSize(contentWidth, contentHeight);
        // TabFocus lets the keyboard focus the card but not a click, so a click never leaves the
        // focus ring drawn.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(title_);
        setAccessibleDescription(description_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont titleFont = PanelStyle::calloutFont(font());
        titleFont.setWeight(QFont::Medium);
        QFont captionFont = PanelStyle::captionFont(font());
        QFontMetrics titleMetrics(titleFont);
        QFontMetrics captionMetrics(captionFont);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        // The description is measured in a very tall box at the card's width, so word wrap alone
        // decides its height.
        QRect descriptionBounds = captionMetrics.boundingRect(QRect(0, 0, width(), 1000), flags, description_);
        int total = symbolFrameHeight + spacing + titleMetrics.height() + spacing + descriptionBounds.height();
        // With a 16-high title and a 30-high description, total is 32 + 8 + 16 + 8 + 30 = 94, and
        // y starts at (100 - 94) / 2 = 3. A total over 100 makes y negative, and the top is
        // clipped.
        int y = (height() - total) / 2;

        QPixmap symbol = SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(card_.symbol), symbolSide,
                                                             devicePixelRatioF(), palette().color(QPalette::WindowText));
        // A missing icon gives a null pixmap. The symbol is skipped, but its slot is still
        // counted, so the text keeps its place.
        if (!symbol.isNull()) {
            // The size is divided by the device pixel ratio, so on a 2x screen a 56-pixel pixmap
            // is placed as 28 points.
            QSizeF size = symbol.deviceIndependentSize();
            painter.drawPixmap(QPointF((width() - size.width()) / 2, y + (symbolFrameHeight - size.height()) / 2),
                               symbol);
        }
        y += symbolFrameHeight + spacing;

        painter.setFont(titleFont);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, y, width(), titleMetrics.height()), Qt::AlignHCenter | Qt::AlignTop, title_);
        y += titleMetrics.height() + spacing;

        painter.setFont(captionFont);
        painter.setPen(PanelStyle::labelColor(palette(), PanelStyle::Label::secondary));
        painter.drawText(QRect(0, y, width(), descriptionBounds.height()), flags, description_);

        if (hasFocus()) {
            QColor ring = palette().color(QPalette::Highlight);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            // The 1-point inset keeps the 2-wide pen inside the widget's rectangle.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }

private:
    NewProjectSheet::Card card_;
    QString title_;
    QString description_;
};

// The plate behind a card: a 12-point margin around its content, on a faint rounded
// rectangle. The margin is drawn, but clicks on it reach no button.
class TemplateCardPlate : public QWidget {
public:
    static constexpr int margin = 12;
    static constexpr qreal cornerRadius = 8;

    TemplateCardPlate(QAbstractButton* button, QWidget* parent) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(margin, margin, margin, margin);
        // Reparenting makes the plate own the button, so the button is deleted along with the
        // plate.
        button->setParent(this);
        layout->addWidget(button);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = PanelStyle::labelColor(palette(), PanelStyle::Label::quaternary);
        // Halves whatever alpha the label colour already has.
        fill.setAlphaF(fill.alphaF() * 0.5f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
};

} // namespace

const std::array<NewProjectSheet::Card, 3>& NewProjectSheet::cards() {
    // Built once and shared. Its order sets the order of the cards on screen and the indexes in
    // cards_.
    static const std::array<Card, 3> table{{
        {NewProjectTemplate::standard, "folder.badge.plus", "Project with default groups"},
        {NewProjectTemplate::sample, "doc.on.doc", "Example project with sample files"},
        {NewProjectTemplate::empty, "folder", "Empty project, no groups"},
    }};
    return table;
}

NewProjectSheet::NewProjectSheet(AppState& appState, QWidget* parent) : QDialog(parent), appState_(appState) {
    setObjectName(QStringLiteral("newProjectSheet"));
    setWindowTitle(tr("New Project"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    // The sheet is as large as what it shows.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = new QLabel(tr("New Project"), this);
    title->setObjectName(QStringLiteral("newProjectTitle"));
    title->setFont(PanelStyle::headlineFont(title->font()));
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto* nameLabel = new QLabel(tr("Project Name:"), this);
    nameField_ = new QLineEdit(qText(defaultName), this);
    nameField_->setObjectName(QStringLiteral("newProjectName"));
    nameField_->setPlaceholderText(tr("Project Name"));
    nameField_->setFixedWidth(200);
    nameLabel->setBuddy(nameField_);
    // Stretches on both sides keep label and field together in the middle.
    nameRow->addStretch(1);
    nameRow->addWidget(nameLabel, 0, Qt::AlignVCenter);
    nameRow->addWidget(nameField_, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    auto* cardRow = new QHBoxLayout;
    cardRow->setSpacing(16);
    cardRow->addStretch(1);
    // Index i in cards_ holds the button for cards()[i], which card() depends on.
    for (std::size_t index = 0; index < cards().size(); ++index) {
        const Card& card = cards()[index];
        auto* button = new TemplateCardButton(card, this);
        // The kind is captured by value, so the handler does not depend on the table entry or the
        // loop variable.
        connect(button, &QAbstractButton::clicked, this, [this, kind = card.kind] { choose(kind); });
        cards_[index] = button;
        cardRow->addWidget(new TemplateCardPlate(button, this), 0, Qt::AlignVCenter);
    }
    cardRow->addStretch(1);
    column->addLayout(cardRow);

    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("newProjectCancel"));
    // No default button at all: Return in the name field must not choose anything,
    // and a dialog makes its first push button the default unless told otherwise.
    cancelButton_->setAutoDefault(false);
    cancelButton_->setDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(cancelButton_, 0, Qt::AlignHCenter);

    // Starts in the name field; the cards can only be reached with Tab.
    nameField_->setFocus(Qt::OtherFocusReason);
}

QAbstractButton* NewProjectSheet::card(NewProjectTemplate kind) const {
    // Returns nullptr for a kind that is not in the table.
    for (std::size_t index = 0; index < cards().size(); ++index)
        if (cards()[index].kind == kind) return cards_[index];
    return nullptr;
}

void NewProjectSheet::choose(NewProjectTemplate kind) {
    // Taken as typed: only an empty field falls back to the default name.
    QString name = nameField_->text();
    // The name is kept exactly as typed, so a name made only of spaces is passed on unchanged.
    appState_.setPendingProjectName(name.isEmpty() ? std::string(defaultName) : name.toStdString());
    appState_.setPendingProjectTemplate(kind);
    // AppState is updated before accept, so anything that reacts to the accepted result finds both
    // the name and the template already set.
    accept();
}

} // namespace App
