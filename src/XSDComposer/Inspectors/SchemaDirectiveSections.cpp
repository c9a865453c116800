// The sheet's import, include and redefine sections. Entries are known by their
// position; every handler reads the directive at that position again when it runs,
// and the composer ignores a position that is gone.
#include "XSDComposer/Inspectors/SchemaPropertiesView.h"

#include "XSDComposer/Inspectors/PropertyViews.h"
#include "XSDComposer/State/ComposerState.h"

#include "SharedUI/NodeSymbols.h"
#include "XMLApiKit/XSDSyntax.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace XSDComposer {

namespace {

// An absent attribute and one written empty both come back as an empty string, so a location row
// shows its placeholder in either case.
QString attributeText(const XMLApiKit::XMLElement& element, std::string_view name) {
    const std::string* value = element.attribute(name);
    return value ? QString::fromStdString(*value) : QString();
}

// For example, countedTitle("Imports", 3) gives "Imports (3)". Because the title holds the count,
// a section is rebuilt rather than updated when its count changes.
QString countedTitle(const char* word, std::size_t count) {
    return QString::fromLatin1(word) + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")");
}

// The symbol is drawn 16 points square at the widget's device pixel ratio, so it stays sharp on
// high-density screens.
QIcon tinted(const char* symbol, const QColor& color, const QWidget& widget) {
    return QIcon(SharedUI::NodeSymbols::tintedPixmap(SharedUI::NodeSymbols::icon(symbol), 16, widget.devicePixelRatioF(),
                                                     color));
}

} // namespace

// ---- Buttons ----

QToolButton* SchemaPropertiesSheet::makeChooseFileButton(QWidget* parent, std::function<void()> action) {
    // Each button made here sends its click through press, so text being typed in a field is
    // committed before the action runs and the sheet is refreshed after it.
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(tinted("folder", InspectorStyle::secondaryLabel(*this), *this));
    button->setToolTip(QStringLiteral("Choose file\u2026"));
    connect(button, &QToolButton::clicked, this, [this, action = std::move(action)] { press(action); });
    return button;
}

QToolButton* SchemaPropertiesSheet::makeRemoveButton(QWidget* parent, const QString& toolTip,
                                                     std::function<void()> action) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // This is the same as the choose-file button except for the warning colour and the caller's
    // tool tip.
    button->setIcon(tinted("minus.circle", InspectorStyle::warning(*this), *this));
    button->setToolTip(toolTip);
    connect(button, &QToolButton::clicked, this, [this, action = std::move(action)] { press(action); });
    return button;
}

QToolButton* SchemaPropertiesSheet::makeAddButton(QWidget* parent, const QString& title, const char* symbol,
                                                  std::function<void()> action) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Add buttons carry a caption-sized title beside an untinted 12-point icon.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(title);
    button->setFont(InspectorStyle::caption());
    button->setIcon(SharedUI::NodeSymbols::icon(symbol));
    button->setIconSize(QSize(12, 12));
    connect(button, &QToolButton::clicked, this, [this, action = std::move(action)] { press(action); });
    return button;
}

// ---- Imports ----

CollapsiblePropertySection* SchemaPropertiesSheet::makeImportsSection(std::size_t count) {
    // The section opens in the last remembered state, because importsExpanded_ outlives the
    // sections that are rebuilt whenever the number of imports changes.
    auto* section = new CollapsiblePropertySection(countedTitle("Imports", count), importsExpanded_, sections_);
    connect(section, &CollapsiblePropertySection::expandedChanged, this, [this](bool expanded) { importsExpanded_ = expanded; });
    // refreshImports indexes importEntries_ by import position, so it has to hold exactly one
    // entry per import made here.
    importEntries_.clear();
    for (std::size_t index = 0; index < count; ++index) {
        ImportEntry entry;
        entry.view = new QWidget(section);
        auto* stack = new QVBoxLayout(entry.view);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        entry.namespaceRow = new PropertyRow(QStringLiteral("namespace"), {}, entry.view);
        stack->addWidget(entry.namespaceRow);
        // The namespace is read when the text is committed: the row may show an older one.
        auto importNamespace = [this, index]() -> std::optional<std::string> {
            const auto& schema = composerState_.schemaNode();
            if (!schema) return std::nullopt;
            const auto imports = schema->imports();
            // An index past the end, for example an import removed before the commit, gives no
            // namespace, and setPrefix then writes nothing.
            return index < imports.size() ? XMLApiKit::attributeValue(*imports[index], "namespace") : std::nullopt;
        };
        // The handler is attached after the row is built because it passes the row itself to
        // commitFrom, which resets the field afterwards.
        auto* prefixRow = new TextFieldPropertyRow(QStringLiteral("prefix"), {}, QStringLiteral("ns"), {}, entry.view);
        prefixRow->setOnCommit([this, prefixRow, importNamespace](const QString& value) {
            commitFrom(prefixRow, [&] { setPrefix(value, importNamespace()); });
        });
        entry.prefixRow = prefixRow;
        stack->addWidget(prefixRow);

        auto* line = new QWidget(entry.view);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        auto* locationRow = new TextFieldPropertyRow(QStringLiteral("location"), {}, QStringLiteral("file.xsd"), {}, line);
        locationRow->setOnCommit([this, locationRow, index](const QString& value) {
            commitFrom(locationRow, [&] {
                // An empty location removes the schemaLocation attribute instead of writing it
                // empty.
                composerState_.changeImport(index, "schemaLocation",
                                            value.isEmpty() ? std::nullopt : std::optional<std::string>(value.toStdString()));
            });
        });
        entry.locationRow = locationRow;
        lineLayout->addWidget(locationRow, 1);
        // chooseFile gives none when the user cancels, and then nothing changes.
        lineLayout->addWidget(makeChooseFileButton(line, [this, index] {
            if (auto file = chooseFile()) composerState_.replaceImportFile(index, *file);
        }));
        lineLayout->addWidget(makeRemoveButton(line, QStringLiteral("Remove import"),
                                               [this, index] { composerState_.removeImport(index); }));
        stack->addWidget(line);
        section->addRow(entry.view);
        // Dividers go only between entries: three imports get two dividers.
        if (index + 1 < count) {
            auto* divider = new QFrame(section);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Sunken);
            section->addRow(divider);
        }
        importEntries_.push_back(entry);
    }
    auto* add = makeAddButton(section, QStringLiteral("Add Import\u2026"), "plus", [this] {
        if (auto file = chooseFile()) composerState_.addImportFromFile(*file);
    });
    section->addRow(add);
    // The add button sits at the leading edge instead of stretching across the box.
    section->contentLayout()->setAlignment(add, Qt::AlignLeading);
    return section;
}

void SchemaPropertiesSheet::refreshImports() {
    // This is called only from refresh, after it has checked that a schema node exists.
    const auto imports = composerState_.schemaNode()->imports();
    // The section is rebuilt only when the number of imports differs; otherwise the rows are
    // updated in place and keep any text being typed. For example, going from two imports to three
    // remakes the section with three entries.
    if (!imports_.section || imports_.count != imports.size())
        replaceSection(imports_, makeImportsSection(imports.size()), imports.size());
    for (std::size_t index = 0; index < imports.size(); ++index) {
        const auto& import = *imports[index];
        const auto namespaceName = XMLApiKit::attributeValue(import, "namespace");
        const ImportEntry& entry = importEntries_[index];
        // An import without a namespace shows "(none)" in its read-only row.
        entry.namespaceRow->setValue(namespaceName ? QString::fromStdString(*namespaceName) : QStringLiteral("(none)"));
        // The prefix shown is whichever one the state finds declared for that namespace.
        entry.prefixRow->setValue(prefix(namespaceName));
        entry.locationRow->setValue(attributeText(import, "schemaLocation"));
    }
}

// ---- Includes ----

CollapsiblePropertySection* SchemaPropertiesSheet::makeIncludesSection(std::size_t count) {
    auto* section = new CollapsiblePropertySection(countedTitle("Includes", count), includesExpanded_, sections_);
    connect(section, &CollapsiblePropertySection::expandedChanged, this, [this](bool expanded) { includesExpanded_ = expanded; });
    includeEntries_.clear();
    // An include being added has a row after the others until its location is given.
    const std::size_t rows = count + (pendingInclude_ ? 1 : 0);
    for (std::size_t index = 0; index < rows; ++index) {
        // Only the extra last row is pending: with two includes and a pending one there are three
        // rows, and the row at index 2 is pending.
        const bool pending = index == count;
        IncludeEntry entry;
        entry.view = new QWidget(section);
        auto* line = new QHBoxLayout(entry.view);
        line->setContentsMargins(0, 0, 0, 0);
        auto* locationRow = new TextFieldPropertyRow(QStringLiteral("location"), {}, QStringLiteral("file.xsd"), {}, entry.view);
        // On the pending row an empty commit writes nothing and the row stays. A location clears
        // the flag before the include is added, so the row count stays the same and the row is
        // reused without a rebuild.
        locationRow->setOnCommit([this, locationRow, index, pending](const QString& value) {
            commitFrom(locationRow, [&] {
                if (!pending) {
                    composerState_.changeInclude(index, value.toStdString());
                } else if (!value.isEmpty()) {
                    pendingInclude_ = false;
                    composerState_.addInclude(value.toStdString());
                }
            });
        });
        entry.locationRow = locationRow;
        line->addWidget(locationRow, 1);
        // A chosen file is turned into a location relative to the schema before it is written, to
        // the pending row or to the existing include.
        line->addWidget(makeChooseFileButton(entry.view, [this, index, pending] {
            auto file = chooseFile();
            if (!file) return;
            const std::string location = composerState_.relativeSchemaLocation(*file);
            if (pending) {
                pendingInclude_ = false;
                composerState_.addInclude(location);
            } else {
                composerState_.changeInclude(index, location);
            }
        }));
        // Removing the pending row only clears the flag. The refresh that press runs afterwards
        // then counts one row fewer and rebuilds the section.
        line->addWidget(makeRemoveButton(entry.view, QStringLiteral("Remove include"), [this, index, pending] {
            if (pending)
                pendingInclude_ = false;
            else
                composerState_.removeInclude(index);
        }));
        section->addRow(entry.view);
        includeEntries_.push_back(entry);
    }
    auto* buttons = new QWidget(section);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(makeAddButton(buttons, QStringLiteral("Add Include"), "plus", [this] {
        // The include is written once it has a location: one without is no schema.
        pendingInclude_ = true;
        // Refreshing here rebuilds the section with the extra row, so includeEntries_.back() is
        // the pending row when it takes the focus. The refresh that act runs next finds the same
        // count and keeps that focus.
        refreshIncludes();
        includeEntries_.back().locationRow->field()->setFocus(Qt::OtherFocusReason);
    }));
    row->addWidget(makeAddButton(buttons, QStringLiteral("From File\u2026"), "folder", [this] {
        if (auto file = chooseFile()) composerState_.addIncludeFromFile(*file);
    }));
    row->addStretch(1);
    section->addRow(buttons);
    return section;
}

void SchemaPropertiesSheet::refreshIncludes() {
    const auto includes = composerState_.schemaNode()->includes();
    const std::size_t rows = includes.size() + (pendingInclude_ ? 1 : 0);
    if (!includes_.section || includes_.count != rows) {
        // The count is that of the rows, so a pending include gets its row.
        replaceSection(includes_, makeIncludesSection(includes.size()), rows);
    }
    // Only real includes are updated; the pending row keeps the text being typed in it.
    for (std::size_t index = 0; index < includes.size(); ++index)
        includeEntries_[index].locationRow->setValue(attributeText(*includes[index], "schemaLocation"));
}

// ---- Redefines ----

CollapsiblePropertySection* SchemaPropertiesSheet::makeRedefinesSection(std::size_t count) {
    // The rows are cleared even when no section is made, so refreshRedefines then has no rows to
    // fill.
    redefineRows_.clear();
    // With no redefines there is no section at all. The sheet offers no add or remove for them, so
    // there is nothing to show.
    if (count == 0) return nullptr;
    auto* section = new CollapsiblePropertySection(countedTitle("Redefines", count), redefinesExpanded_, sections_);
    connect(section, &CollapsiblePropertySection::expandedChanged, this,
            [this](bool expanded) { redefinesExpanded_ = expanded; });
    for (std::size_t index = 0; index < count; ++index) {
        auto* row = new PropertyRow(QStringLiteral("location"), {}, section);
        section->addRow(row);
        redefineRows_.push_back(row);
    }
    return section;
}

void SchemaPropertiesSheet::refreshRedefines() {
    const auto redefines = composerState_.schemaNode()->redefines();
    // Besides a change of count, a section is made when redefines exist but no section does; zero
    // redefines and no section is left as it is.
    if (redefines_.count != redefines.size() || (!redefines_.section && !redefines.empty()))
        replaceSection(redefines_, makeRedefinesSection(redefines.size()), redefines.size());
    for (std::size_t index = 0; index < redefines.size(); ++index)
        redefineRows_[index]->setValue(attributeText(*redefines[index], "schemaLocation"));
}

} // namespace XSDComposer
