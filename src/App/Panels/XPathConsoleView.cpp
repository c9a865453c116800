/*
 * Builds a header with an expression field, a result count and an Evaluate button above a stacked
 * widget with four pages: hint, error, scalar text and result list. startEvaluation clears the
 * last outcome and asks the Document to parse through the processing engine. The parse callback
 * runs finishEvaluation, which evaluates the current expression against the parsed tree and fills
 * one of results_, scalarResult_ or errorMessage_. refresh rebuilds one empty list item per
 * result, and display() picks the page from those fields. XPathResultRow paints rows from results_
 * by row index; selecting a row calls the navigation callback, and its context menu copies the
 * start tag.
 */
#include "App/Panels/XPathConsoleView.h"

#include "App/Window/PanelStyle.h"

#include "SharedUI/Appearance.h"
#include "SharedUI/AppTheme.h"
#include "SharedUI/NodeSymbols.h"

#include "XMLEngine/DocumentProcessingEngine.h"
#include "XMLEngine/XPathEngine.h"

#include "XMLApiKit/XMLElement.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace App {

namespace {

// Shown when the document has no parsed tree once parsing has finished.
constexpr const char* wellFormedMessage = "Document must be well-formed to evaluate XPath.";
// Each list item stores its row under this role; the delegate and the handlers look results up by
// the item's row instead.
constexpr int itemRole = Qt::UserRole + 1;

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QFont monospacedFont() { return PanelStyle::calloutFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)); }

// Draws one element row: its symbol, the coloured start tag (wrapped to the row's
// width) and its line below. A delegate rather than a widget per row, since a node
// set may hold every element of a large document.
class XPathResultRow final : public QStyledItemDelegate {
public:
    // Holds the view's results vector and theme by reference, so rows are painted from results_ as
    // it currently stands; refresh keeps the list's item count equal to its size.
    XPathResultRow(const std::vector<XPathResultItem>& items, const SharedUI::AppTheme& theme, QObject* parent)
        : QStyledItemDelegate(parent), items_(items), theme_(theme) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const XPathResultItem* item = itemAt(index);
        if (!item) return;
        // The base class paints the row background, including selection and hover, with its text
        // and icon cleared so only the custom content is drawn over it.
        QStyleOptionViewItem background = option;
        background.text.clear();
        background.icon = QIcon();
        QStyledItemDelegate::paint(painter, background, index);
        // The layout, including a new QTextDocument, is rebuilt on every paint with the same
        // geometry sizeHint computed.
        Layout parts = layout(*item, option.rect, option.palette, option.font);
        painter->save();
        QIcon icon = SharedUI::NodeSymbols::icon(item->nodeIcon);
        painter->drawPixmap(parts.symbol.topLeft(),
                            SharedUI::NodeSymbols::tintedPixmap(icon, parts.symbol.width(), painter->device()->devicePixelRatioF(),
                                                                option.palette.color(QPalette::PlaceholderText)));
        // Translating moves the origin to the tag rect, since drawContents draws from (0,0); save
        // and restore undo it before the line caption.
        painter->translate(parts.tag.topLeft());
        parts.document->drawContents(painter);
        painter->restore();
        painter->save();
        painter->setFont(PanelStyle::captionFont(option.font));
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(parts.line, Qt::AlignLeft | Qt::AlignVCenter, lineText(*item));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const XPathResultItem* item = itemAt(index);
        if (!item) return {};
        QRect rect = option.rect;
        // Before the view lays out, the rect can have no width; 400 is used so that a height can
        // still be computed.
        if (rect.width() <= 0) rect.setWidth(400);
        Layout parts = layout(*item, rect, option.palette, option.font);
        return {rect.width(), parts.height};
    }

private:
    struct Layout {
        QRect symbol;
        QRect tag;
        QRect line;
        int height = 0;
        std::shared_ptr<QTextDocument> document;
    };

    static QString lineText(const XPathResultItem& item) { return QStringLiteral("Line %1").arg(item.line); }

    Layout layout(const XPathResultItem& item, const QRect& rect, const QPalette& palette, const QFont& font) const {
        Layout parts;
        // Example with a rect from x 0 to 399 and top 0: the symbol is at (4,3) and is 16 wide;
        // the text starts at 26 and is max(40, 399-4-26) = 369 wide. With a tag 17 high and a
        // caption 13 high, the tag ends at y 18, the caption starts at 21, and the row is
        // 2+17+2+13+2 = 36 high.
        const int padding = 2, spacing = 6, symbolSide = 16;
        int left = rect.left() + 4;
        parts.symbol = QRect(left, rect.top() + padding + 1, symbolSide, symbolSide);
        int textLeft = left + symbolSide + spacing;
        // The minimum of 40 keeps a narrow row from getting a zero or negative text width.
        int textWidth = std::max(40, rect.right() - 4 - textLeft);
        parts.document = std::make_shared<QTextDocument>();
        parts.document->setDocumentMargin(0);
        parts.document->setDefaultFont(monospacedFont());
        parts.document->setHtml(XPathConsoleView::styledOpeningTag(item, theme_, palette));
        parts.document->setTextWidth(textWidth);
        // The height is rounded up so the last wrapped line of the tag is not clipped.
        int tagHeight = int(std::ceil(parts.document->size().height()));
        parts.tag = QRect(textLeft, rect.top() + padding, textWidth, tagHeight);
        QFontMetrics caption(PanelStyle::captionFont(font));
        parts.line = QRect(textLeft, parts.tag.bottom() + 1 + 2, textWidth, caption.height());
        parts.height = padding + tagHeight + 2 + caption.height() + padding;
        return parts;
    }

    const XPathResultItem* itemAt(const QModelIndex& index) const {
        int row = index.row();
        // An index outside results_ gives null, so that row paints nothing and has an empty size.
        return row >= 0 && std::size_t(row) < items_.size() ? &items_[std::size_t(row)] : nullptr;
    }

    const std::vector<XPathResultItem>& items_;
    const SharedUI::AppTheme& theme_;
};

} // namespace

// ---- XPathResultItem --------------------------------------------------------------

const std::vector<std::string>& XPathResultItem::leadingAttributeNames() {
    // The function-local static is built once, on the first call.
    static const std::vector<std::string> names{"id",    "name",   "class", "ref",  "value",
                                                "type",  "select", "match", "test", "base-package"};
    return names;
}

// The caller supplies the index; the line is taken from the start of the element's opening tag.
XPathResultItem::XPathResultItem(std::int64_t index, const XMLApiKit::XMLElement& element)
    : id(Platform::UUID::random()), index(index), name(element.name()), line(element.range().openingTagStart.line),
      nodeIcon("chevron.left.forwardslash.chevron.right") {
    const auto& leading = leadingAttributeNames();
    // Leading names are taken in list order, and only those the element has.
    for (const auto& key : leading)
        if (const std::string* value = element.attribute(key)) attributes.emplace_back(key, *value);
    std::vector<std::pair<std::string, std::string>> others;
    // The other attributes are sorted by name: an element with b, id and a lists id, then a, then
    // b.
    for (const auto& [key, value] : element.attributes())
        if (std::find(leading.begin(), leading.end(), key) == leading.end()) others.emplace_back(key, value);
    // std::string compares by unsigned bytes, which for UTF-8 is code-point order.
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    attributes.insert(attributes.end(), others.begin(), others.end());

    // The copied tag is built from the ordered attributes, so it shows them in the same order as
    // the row.
    openingTag = "<" + name;
    for (const auto& [key, value] : attributes) openingTag += " " + key + "=\"" + value + "\"";
    // An element without children gets "/>", so <item id="1"/> versus <list>.
    openingTag += element.children().empty() ? "/>" : ">";
}

// ---- XPathConsoleView -------------------------------------------------------------

XPathConsoleView::XPathConsoleView(std::shared_ptr<DocumentEngine::Document> document,
                                   std::shared_ptr<XMLEngine::DocumentProcessingEngine> processingEngine,
                                   NavigateAction onNavigateTo, const SharedUI::AppTheme& theme, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), processingEngine_(std::move(processingEngine)),
      onNavigateTo_(std::move(onNavigateTo)), theme_(theme) {
    setObjectName(QStringLiteral("xpathConsole"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    auto* symbol = new QLabel(header);
    symbol->setPixmap(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon("magnifyingglass"), 14,
                                                          devicePixelRatioF(), palette().color(QPalette::PlaceholderText)));
    field_ = new QLineEdit(header);
    field_->setObjectName(QStringLiteral("xpathExpressionField"));
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("XPath expression..."));
    count_ = new QLabel(header);
    count_->setObjectName(QStringLiteral("xpathResultCount"));
    count_->setFont(PanelStyle::captionFont(font()));
    count_->setForegroundRole(QPalette::PlaceholderText);
    evaluateButton_ = new QPushButton(QStringLiteral("Evaluate"), header);
    evaluateButton_->setObjectName(QStringLiteral("xpathEvaluateButton"));
    // Not auto-default, so Return is left to the field's returnPressed.
    evaluateButton_->setAutoDefault(false);
    row->addWidget(symbol);
    row->addWidget(field_, 1);
    row->addWidget(count_);
    row->addWidget(evaluateButton_);
    layout->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    pages_ = new QStackedWidget(this);
    hint_ = new QLabel(QStringLiteral("Enter an XPath expression and press Return"), pages_);
    hint_->setObjectName(QStringLiteral("xpathHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    error_ = new QLabel(pages_);
    error_->setObjectName(QStringLiteral("xpathError"));
    error_->setFont(monospacedFont());
    error_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    error_->setWordWrap(true);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_->setContentsMargins(8, 8, 8, 8);
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, PanelStyle::red());
    error_->setPalette(red);
    scalar_ = new QPlainTextEdit(pages_);
    scalar_->setObjectName(QStringLiteral("xpathScalarResult"));
    scalar_->setReadOnly(true);
    scalar_->setFont(monospacedFont());
    scalar_->setFrameShape(QFrame::NoFrame);
    scalar_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_ = new QListWidget(pages_);
    list_->setObjectName(QStringLiteral("xpathResultList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFrameShape(QFrame::NoFrame);
    // Rows vary in height because tags wrap, and Adjust re-lays out items on resize so wrapped
    // heights follow the width.
    list_->setUniformItemSizes(false);
    list_->setResizeMode(QListView::Adjust);
    list_->setWordWrap(true);
    // The delegate is parented to list_, which then owns it.
    list_->setItemDelegate(new XPathResultRow(results_, theme_, list_));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    pages_->addWidget(hint_);
    pages_->addWidget(error_);
    pages_->addWidget(scalar_);
    pages_->addWidget(list_);
    layout->addWidget(pages_, 1);

    // expression_ mirrors the field, and Evaluate is enabled only when it is not empty.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        expression_ = text;
        evaluateButton_->setEnabled(!expression_.isEmpty());
    });
    connect(field_, &QLineEdit::returnPressed, this, &XPathConsoleView::startEvaluation);
    connect(evaluateButton_, &QPushButton::clicked, this, &XPathConsoleView::startEvaluation);
    connect(list_, &QListWidget::itemSelectionChanged, this, &XPathConsoleView::selectionChanged);
    connect(list_, &QWidget::customContextMenuRequested, this, &XPathConsoleView::showContextMenu);
    // The field starts empty, so Evaluate starts disabled and refresh shows the hint page.
    evaluateButton_->setEnabled(false);
    refresh();
}

XPathConsoleView::~XPathConsoleView() = default;

XPathConsoleView::Display XPathConsoleView::display() const {
    // Order decides the page: an error wins over a value, and a value over a list, so an empty
    // node set shown as "(no results)" selects the scalar page.
    if (errorMessage_) return Display::error;
    if (scalarResult_) return Display::scalar;
    if (!results_.empty()) return Display::list;
    return Display::hint;
}

void XPathConsoleView::startEvaluation() {
    if (!document_ || expression_.isEmpty()) return;
    evaluate(document_);
}

void XPathConsoleView::evaluate(const std::shared_ptr<DocumentEngine::Document>& document) {
    // Clearing first shows the hint page while the parse runs; selection_ is dropped because new
    // items get new ids.
    errorMessage_.reset();
    scalarResult_.reset();
    results_.clear();
    selection_.reset();
    refresh();
    // The console page may be dropped (the user leaves it) before the parse ends.
    QPointer<XPathConsoleView> self(this);
    // The shared_ptr captured by the callback keeps the document alive until it runs.
    document->parse(*processingEngine_, [self, document] {
        if (self) self->finishEvaluation(document);
    });
}

void XPathConsoleView::finishEvaluation(const std::shared_ptr<DocumentEngine::Document>& document) {
    const DocumentEngine::ParsedDocument* parsed = document->parsedState().value();
    // No parsed value means the parse failed, and the expression is not evaluated.
    if (!parsed) {
        errorMessage_ = wellFormedMessage;
        return refresh();
    }
    // The expression as it stands now: the user may have typed on while the parse ran.
    QByteArray expression = expression_.toUtf8();
    try {
        // Only XPathEngineError is caught here.
        XMLEngine::XPathResult result =
            XMLEngine::XPathEngine::evaluate(std::string_view(expression.constData(), std::size_t(expression.size())),
                                             parsed->xmlDocument);
        switch (result.kind()) {
        case XMLEngine::XPathResult::Kind::nodes: {
            const auto& elements = result.elements();
            // An empty node set becomes scalar text rather than an empty list, which would leave
            // the hint page showing.
            if (elements.empty()) {
                scalarResult_ = "(no results)";
                break;
            }
            results_.reserve(elements.size());
            std::int64_t index = 0;
            // Indexes count from 1 in the engine's order: the first element is 1.
            for (const auto& element : elements) results_.emplace_back(++index, *element);
            break;
        }
        case XMLEngine::XPathResult::Kind::string: scalarResult_ = result.stringPayload(); break;
        case XMLEngine::XPathResult::Kind::number: scalarResult_ = numberText(result.numberPayload()); break;
        case XMLEngine::XPathResult::Kind::boolean: scalarResult_ = result.booleanPayload() ? "true" : "false"; break;
        }
    } catch (const XMLEngine::XPathEngineError& failure) {
        errorMessage_ = failure.description();
    }
    refresh();
}

void XPathConsoleView::refresh() {
    // The count is hidden when there are no results, although its text is still set, for example
    // "0 results".
    count_->setVisible(!results_.empty());
    count_->setText(countText(results_.size()));
    {
        // Blocking signals keeps clear from triggering selectionChanged.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (std::size_t row = 0; row < results_.size(); ++row) {
            // Items carry no text; the delegate paints them from results_ by row.
            auto* item = new QListWidgetItem(list_);
            item->setData(itemRole, qulonglong(row));
        }
    }
    // display() returns error only when errorMessage_ holds a value and scalar only when
    // scalarResult_ does, which the dereferences below rely on.
    switch (display()) {
    case Display::hint: pages_->setCurrentWidget(hint_); break;
    case Display::error:
        error_->setText(qText(*errorMessage_));
        pages_->setCurrentWidget(error_);
        break;
    case Display::scalar:
        scalar_->setPlainText(qText(*scalarResult_));
        pages_->setCurrentWidget(scalar_);
        break;
    case Display::list: pages_->setCurrentWidget(list_); break;
    }
}

void XPathConsoleView::selectionChanged() {
    QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        selection_.reset();
        return;
    }
    std::size_t row = std::size_t(list_->row(selected.front()));
    // A row beyond results_ is ignored.
    if (row >= results_.size()) return;
    const XPathResultItem& item = results_[row];
    selection_ = item.id;
    // Navigation runs only for a line of 1 or more and passes no column.
    if (item.line >= 1 && onNavigateTo_) onNavigateTo_(item.line, std::nullopt);
}

void XPathConsoleView::showContextMenu(QPoint position) {
    QListWidgetItem* item = list_->itemAt(position);
    if (!item) return;
    std::size_t row = std::size_t(list_->row(item));
    if (row >= results_.size()) return;
    // The item is copied because exec runs its own event loop, during which an evaluation can
    // replace results_.
    XPathResultItem copy = results_[row];
    QMenu menu(this);
    menu.addAction(SharedUI::NodeSymbols::icon("doc.on.doc"), QStringLiteral("Copy Element"),
                   [copy] { copyElement(copy); });
    // The position comes in viewport coordinates, so it is mapped from the viewport.
    menu.exec(list_->viewport()->mapToGlobal(position));
}

std::string XPathConsoleView::numberText(double value) {
    // NaN and infinities get fixed spellings before conversion.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back as the same value, for
    // example 0.5 gives "0.5" and 1e20 gives "1e+20".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    // ".0" is added only when the conversion succeeded and the text has no point or exponent: 3
    // gives "3", then "3.0".
    if (text.find_first_of(".eE") == std::string::npos && error == std::errc()) text += ".0";
    return text;
}

QString XPathConsoleView::countText(std::size_t count) {
    // One gives "1 result"; zero and more give the plural, for example "0 results".
    return QStringLiteral("%1 result%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString XPathConsoleView::styledOpeningTag(const XPathResultItem& item, const SharedUI::AppTheme& theme,
                                           const QPalette& palette) {
    // Theme colours are resolved for the appearance derived from the palette.
    SharedUI::Appearance appearance = SharedUI::appearanceOf(palette);
    // Each run is HTML-escaped, so names and values that contain markup characters show literally.
    auto run = [](std::string_view text, const QColor& color) {
        return QStringLiteral("<span style=\"color:%1\">%2</span>")
            .arg(color.name(), qText(text).toHtmlEscaped());
    };
    QColor secondary = palette.color(QPalette::PlaceholderText);
    QColor element = theme.elementColor().qColor(appearance);
    QColor attributeName = theme.attributeNameColor().qColor(appearance);
    QColor attributeValue = theme.attributeValueColor().qColor(appearance);
    // pre-wrap keeps spaces and still lets the text wrap at the document's width.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    html += run("<", secondary) + run(item.name, element);
    for (const auto& [key, value] : item.attributes) {
        html += QStringLiteral(" ") + run(key, attributeName) + run("=", secondary) +
                run("\"" + value + "\"", attributeValue);
    }
    // Whether the tag closes with "/>" comes from openingTag, which the item's constructor set
    // from whether the element had children.
    bool empty = item.openingTag.ends_with("/>");
    html += run(empty ? "/>" : ">", secondary);
    return html + QStringLiteral("</span>");
}

void XPathConsoleView::copyElement(const XPathResultItem& item) {
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is cleared before the start tag is set as plain text.
    clipboard->clear();
    clipboard->setText(qText(item.openingTag));
}

} // namespace App
