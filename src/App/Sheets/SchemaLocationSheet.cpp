/*
 * Drives the last step of assigning a schema to a document. The constructor builds the dependency
 * tree and the proposed prefixes from the assignment context. It then lays out the tree, one
 * editable prefix row per namespace, and a root picker when the document has no element. Every
 * prefix edit goes through setPrefix to refresh, which relabels the picker with the current
 * prefixes and asks problem() whether Assign may be enabled. assign() checks problem() again,
 * writes the root if needed, and hands the mappings and computed locations to AppState.
 */
#include "App/Sheets/SchemaLocationSheet.h"

#include "App/Sheets/SheetParts.h"
#include "App/Sheets/TextStyles.h"
#include "App/Window/DocumentTab.h"

#include "TransformEngine/XMLGenerator.h"

#include "DocumentEngine/Document.h"

#include "XMLApiKit/XMLName.h"

#include "Platform/FileURL.h"
#include "Platform/Paths.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace App {

using namespace TextStyles;

namespace {

// Mirrors the node and its children as tree items, recursively. A node without a namespace shows
// "-" in the second column, and every item has its full URL as tooltip.
QTreeWidgetItem* treeItem(const SchemaTreeNode& node) {
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(node.displayName),
                                                 QString::fromStdString(node.targetNamespace.value_or("-"))});
    item->setToolTip(0, QString::fromStdString(node.id));
    for (const SchemaTreeNode& child : node.children) item->addChild(treeItem(child));
    return item;
}

// Accepts a qualified name that has no colon, so a single unprefixed name part.
bool isPrefix(const std::string& prefix) {
    return prefix.find(':') == std::string::npos && XMLApiKit::XMLName::isQualifiedName(prefix);
}

} // namespace

// The initializers run in declaration order: context_ is moved in before schemaTree_ reads it, and
// namespaceMappings_ is derived from the finished schemaTree_.
SchemaLocationSheet::SchemaLocationSheet(AppState& appState, SchemaAssignmentContext context, QWidget* parent)
    : QDialog(parent), appState_(appState), context_(std::move(context)),
      schemaTree_(SchemaTreeNode::build(Platform::fileURL(context_.schemaURL), context_.schema,
                                        context_.resolvedSchemaSet)),
      namespaceMappings_(proposedNamespaceMappings(schemaTree_, context_.schema.targetNamespace)) {
    setMinimumSize(580, 420);
    resize(580, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addWidget(SheetParts::title(QStringLiteral("Assign Schema"), *this));

    auto* dependencies = new QGroupBox(QStringLiteral("Schema dependencies"), this);
    dependencies->setObjectName(QStringLiteral("schemaDependencies"));
    auto* treeLayout = new QVBoxLayout(dependencies);
    auto* tree = new QTreeWidget(dependencies);
    tree->setObjectName(QStringLiteral("schemaTree"));
    tree->setColumnCount(2);
    tree->setHeaderHidden(true);
    tree->header()->setSectionResizeMode(QHeaderView::Stretch);
    tree->setTextElideMode(Qt::ElideMiddle);
    tree->addTopLevelItem(treeItem(schemaTree_));
    treeLayout->addWidget(tree);
    dependencies->setMinimumHeight(120);
    dependencies->setMaximumHeight(240);
    layout->addWidget(dependencies);

    if (!namespaceMappings_.empty()) {
        auto* prefixes = new QGroupBox(QStringLiteral("Namespace prefixes"), this);
        prefixes->setObjectName(QStringLiteral("namespacePrefixes"));
        auto* grid = new QGridLayout(prefixes);
        auto header = [&](const QString& text, int column) {
            auto* label = new QLabel(text, prefixes);
            label->setFont(caption(font(), QFont::Medium));
            setTextColor(*label, secondary(palette()));
            grid->addWidget(label, 0, column);
        };
        header(QStringLiteral("Prefix"), 0);
        header(QStringLiteral("Namespace"), 1);
        // Each lambda keeps its row's index. The index stays valid because namespaceMappings_ is
        // never resized after construction; only its prefixes change. textEdited fires on user
        // typing, not on setText.
        for (std::size_t index = 0; index < namespaceMappings_.size(); ++index) {
            const NamespacePrefixEntry& entry = namespaceMappings_[index];
            auto* field = new QLineEdit(QString::fromStdString(entry.prefix), prefixes);
            field->setObjectName(QStringLiteral("prefix.") + QString::fromStdString(entry.namespaceURI));
            field->setPlaceholderText(QStringLiteral("default"));
            field->setFixedWidth(80);
            field->setFont(monospaced(font()));
            connect(field, &QLineEdit::textEdited, this,
                    [this, index](const QString& text) { setPrefix(index, text.toStdString()); });
            auto* uri = new QLabel(prefixes);
            uri->setFont(monospaced(caption(font())));
            setTextColor(*uri, secondary(palette()));
            uri->setText(QString::fromStdString(entry.namespaceURI));
            uri->setToolTip(uri->text());
            uri->setMinimumWidth(1);
            grid->addWidget(field, static_cast<int>(index) + 1, 0);
            grid->addWidget(uri, static_cast<int>(index) + 1, 1);
        }
        grid->setColumnStretch(1, 1);
        // The rows keep their height; the tree above gives way first.
        prefixes->setMinimumHeight(std::max(100, prefixes->sizeHint().height()));
        prefixes->setMaximumHeight(200);
        layout->addWidget(prefixes);
    }

    // A document that already has a root gets no picker, and rootPicker_ then stays null.
    if (!context_.hasRoot) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Root element:"), this);
        label->setFixedWidth(100);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        // With no candidates no picker is made, so selectedRootElement() stays empty and Assign
        // stays disabled.
        if (availableRootElements().empty()) {
            auto* none = new QLabel(QStringLiteral("No elements found in schema"), this);
            none->setObjectName(QStringLiteral("noRootElements"));
            setTextColor(*none, secondary(palette()));
            row->addWidget(none);
        } else {
            rootPicker_ = new QComboBox(this);
            rootPicker_->setObjectName(QStringLiteral("rootElementPicker"));
            row->addWidget(rootPicker_);
        }
        row->addStretch(1);
        layout->addLayout(row);
    }
    layout->addStretch(1);
    problem_ = SheetParts::errorMessage(QStringLiteral("assignProblem"), *this);
    layout->addWidget(problem_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SheetParts::cancelButton(*this));
    assignButton_ = SheetParts::defaultButton(QStringLiteral("Assign"), QStringLiteral("assignButton"), *this);
    buttons->addWidget(assignButton_);
    layout->addLayout(buttons);
    connect(assignButton_, &QPushButton::clicked, this, &SchemaLocationSheet::assign);
    // Fills the picker and sets the first message and button state.
    refresh();
}

std::vector<NamespacePrefixEntry>
SchemaLocationSheet::proposedNamespaceMappings(const SchemaTreeNode& tree,
                                               const std::optional<std::string>& targetNamespace) {
    std::vector<NamespacePrefixEntry> mappings;
    // Only namespaces other than the target use up a number, so [target, A, B] gives "", "ns1",
    // "ns2". A schema without a target namespace never equals a string here, so then every
    // namespace gets a numbered prefix.
    int counter = 1;
    for (const std::string& ns : tree.namespaces()) {
        std::string prefix = ns == targetNamespace ? "" : "ns" + std::to_string(counter++);
        mappings.push_back({ns, prefix, ns});
    }
    return mappings;
}

void SchemaLocationSheet::setPrefix(std::size_t index, const std::string& prefix) {
    if (index >= namespaceMappings_.size()) return;
    namespaceMappings_[index].prefix = prefix;
    refresh();
}

std::vector<SchemaLocationSheet::RootCandidate> SchemaLocationSheet::availableRootElements() const {
    std::vector<RootCandidate> candidates;
    // Without a resolved set, the names come ready-made in the context, all in the schema's own
    // namespace.
    if (!context_.resolvedSchemaSet) {
        for (const std::string& name : context_.rootElementNames) candidates.push_back({name, context_.schema.targetNamespace});
        return candidates;
    }
    const auto& set = *context_.resolvedSchemaSet;
    // Primary roots come first, then imported ones not already listed. This order must stay
    // stable, because the picker's index is mapped back into this list.
    for (const std::string& name : TransformEngine::XMLGenerator::rootElementNames(set.primary))
        candidates.push_back({name, set.primary.targetNamespace});
    for (const auto& entry : set.imported)
        for (const std::string& name : TransformEngine::XMLGenerator::rootElementNames(entry.schema)) {
            // An entry's own namespace name wins over its schema's target namespace. A candidate
            // counts as a duplicate only if both its name and its namespace match.
            RootCandidate candidate{name, entry.namespaceName ? entry.namespaceName : entry.schema.targetNamespace};
            if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
                candidates.push_back(std::move(candidate));
        }
    return candidates;
}

std::string SchemaLocationSheet::qualifiedName(const RootCandidate& candidate) const {
    // "order" in a namespace mapped to "ns1" becomes "ns1:order". With the empty prefix, no
    // namespace, or no mapping for that namespace, the bare name is returned.
    if (!candidate.ns) return candidate.name;
    for (const NamespacePrefixEntry& entry : namespaceMappings_)
        if (entry.namespaceURI == *candidate.ns)
            return entry.prefix.empty() ? candidate.name : entry.prefix + ":" + candidate.name;
    return candidate.name;
}

std::optional<SchemaLocationSheet::RootCandidate> SchemaLocationSheet::selectedRootElement() const {
    // Rebuilds the candidate list and indexes it by picker position, so it relies on refresh()
    // having filled the picker from the same list.
    if (!rootPicker_ || rootPicker_->currentIndex() < 0) return std::nullopt;
    auto candidates = availableRootElements();
    auto index = static_cast<std::size_t>(rootPicker_->currentIndex());
    return index < candidates.size() ? std::optional(candidates[index]) : std::nullopt;
}

QString SchemaLocationSheet::problem() const {
    // The checks run in order and the first one that fails is reported: saved document, then each
    // prefix in mapping order, then the root.
    if (!context_.tab->document()->fileURL())
        return QStringLiteral("Save the document first: the schema is named by its path from the document's folder.");
    std::vector<std::string> seen;
    for (const NamespacePrefixEntry& entry : namespaceMappings_) {
        const std::string& prefix = entry.prefix;
        if (!prefix.empty() && !isPrefix(prefix))
            return QStringLiteral("\u201C%1\u201D is not a prefix: a prefix is a name without a colon.")
                .arg(QString::fromStdString(prefix));
        if (prefix == "xml" || prefix == "xmlns")
            return QStringLiteral("\u201C%1\u201D is a reserved prefix.").arg(QString::fromStdString(prefix));
        // The empty prefix counts as a value here, so two default namespaces are caught as well;
        // prefixes "", "ns1", "" fail at the third entry.
        if (std::find(seen.begin(), seen.end(), prefix) != seen.end())
            return prefix.empty() ? QStringLiteral("Only one namespace can be the default one (no prefix).")
                                  : QStringLiteral("The prefix \u201C%1\u201D is given to two namespaces.")
                                        .arg(QString::fromStdString(prefix));
        // After the loop, seen holds every prefix, so an empty string in it means that some
        // namespace is the default one.
        seen.push_back(prefix);
    }
    if (!context_.hasRoot) {
        std::optional<RootCandidate> root = selectedRootElement();
        if (!root) return QStringLiteral("Choose the root element.");
        // Without a namespace of its own the root must not stand in a default one.
        if (!root->ns && std::find(seen.begin(), seen.end(), "") != seen.end())
            return QStringLiteral("An element in no namespace cannot be the root while a namespace is the default one.");
    }
    return {};
}

void SchemaLocationSheet::refresh() {
    if (rootPicker_) {
        // The names follow the prefixes; the choice stays on the same element.
        int chosen = std::max(0, rootPicker_->currentIndex());
        QSignalBlocker blocker(rootPicker_);
        rootPicker_->clear();
        for (const RootCandidate& candidate : availableRootElements())
            rootPicker_->addItem(QString::fromStdString(qualifiedName(candidate)));
        rootPicker_->setCurrentIndex(chosen);
    }
    QString problem = this->problem();
    // "Choose the root element." needs no red line: the empty picker says it.
    problem_->setText(problem);
    // When the document has no root and no picker was made, the message stays hidden whatever it
    // says, while Assign is still disabled.
    problem_->setVisible(!problem.isEmpty() && (context_.hasRoot || rootPicker_));
    assignButton_->setEnabled(problem.isEmpty());
}

std::pair<std::optional<std::string>, std::vector<AppState::SchemaLocationPair>>
SchemaLocationSheet::schemaLocationValues(const std::filesystem::path& documentURL) const {
    std::optional<std::string> noNamespace;
    std::vector<AppState::SchemaLocationPair> pairs;
    // The schema itself is named by context_.schemaPath: as a pair if it has a target namespace,
    // otherwise as the no-namespace location.
    if (context_.schema.targetNamespace) pairs.push_back({*context_.schema.targetNamespace, context_.schemaPath});
    else noNamespace = context_.schemaPath;
    if (!context_.resolvedSchemaSet) return {noNamespace, pairs};
    for (const auto& entry : context_.resolvedSchemaSet->imported) {
        // Imports without a namespace or source URL are skipped, so only the primary schema can
        // fill the no-namespace location. The first location per namespace wins, the primary's
        // included.
        if (!entry.namespaceName || !entry.sourceURL) continue;
        if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.ns == *entry.namespaceName; }))
            continue;
        std::optional<std::filesystem::path> file = Platform::filePath(*entry.sourceURL);
        // A schema that came from elsewhere than a file is named by its URL.
        pairs.push_back({*entry.namespaceName, file ? AppState::relativePath(documentURL, *file) : *entry.sourceURL});
    }
    return {noNamespace, pairs};
}

void SchemaLocationSheet::assign() {
    // Rechecked because the method is public. An empty problem() also guarantees a saved document
    // and, when there is no root yet, a selected root; the dereferences below rely on both.
    if (!problem().isEmpty()) return;
    DocumentEngine::Document& document = *context_.tab->document();
    if (!context_.hasRoot) {
        std::string name = qualifiedName(*selectedRootElement());
        std::string element = "<" + name + ">\n</" + name + ">\n";
        std::string text = document.text();
        // The root goes after the first "?>", past one line break if there is one. So after <?xml
        // version="1.0"?> and a newline, "<ns1:order>" and "</ns1:order>" follow on their own
        // lines. Without "?>" the element goes at the very start.
        std::size_t close = text.find("?>");
        if (close == std::string::npos) text.insert(0, element);
        else if (text.compare(close + 2, 1, "\n") == 0) text.insert(close + 3, element);
        else if (text.compare(close + 2, 2, "\r\n") == 0) text.insert(close + 4, element);
        else text.insert(close + 2, "\n" + element);
        document.setText(std::move(text));
        context_.tab->syncDocumentToEditor();
    }
    // Empty mappings mean the tree has no namespace at all, so the schema is assigned by its URL
    // as a no-namespace schema.
    if (namespaceMappings_.empty()) {
        appState_.assignNoNamespaceSchema(context_.schemaURL, context_.tab);
    } else {
        auto [noNamespace, pairs] = schemaLocationValues(*document.fileURL());
        appState_.applySchemaAssignment(context_, namespaceMappings_, noNamespace, pairs, context_.tab);
    }
    // The sheet closes only after the root and the assignment have both been handled.
    accept();
}

} // namespace App
