#pragma once

#include "App/Sheets/SchemaDependencyTree.h"
#include "App/State/AppState.h"
#include "App/Workflows/SchemaAssignmentContext.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace App {

// Finishes assigning a schema: shows the files it brings in, proposes a prefix for
// each namespace (which the user may change), and for a document without an element
// offers its root. "Assign" writes the root, then the declarations and locations.
//
// Prefixes must be names without a colon, each used once (the empty prefix, the
// default namespace, included) and neither "xml" nor "xmlns"; a root is written with
// the prefix its namespace has when "Assign" is pressed, so the document never gets a
// prefix it does not declare. A document that was never saved has no folder to name
// the schema from: it is to be saved first.
class SchemaLocationSheet : public QDialog {
    Q_OBJECT
public:
    // A root the schema offers: its name and the namespace it is in.
    struct RootCandidate {
        std::string name;
        std::optional<std::string> ns;
        friend bool operator==(const RootCandidate&, const RootCandidate&) = default;
    };

    SchemaLocationSheet(AppState& appState, SchemaAssignmentContext context, QWidget* parent = nullptr);

    const SchemaTreeNode& schemaTree() const { return schemaTree_; }
    const std::vector<NamespacePrefixEntry>& namespaceMappings() const { return namespaceMappings_; }
    void setPrefix(std::size_t index, const std::string& prefix);

    // The prefixes proposed for the tree's namespaces: none for the schema's own
    // target namespace, "ns1", "ns2", … for the others.
    static std::vector<NamespacePrefixEntry> proposedNamespaceMappings(const SchemaTreeNode& tree,
                                                                       const std::optional<std::string>& targetNamespace);
    std::vector<RootCandidate> availableRootElements() const;
    // The name as written with the prefix its namespace has now.
    std::string qualifiedName(const RootCandidate& candidate) const;
    std::optional<RootCandidate> selectedRootElement() const;
    // Why "Assign" cannot be pressed now; empty when it can.
    QString problem() const;
    // The no-namespace location and the (namespace, location) pairs for the document
    // at `documentURL`: the schema by the path the flow computed, each imported
    // namespace by its file's path below the document's folder, else its whole path.
    std::pair<std::optional<std::string>, std::vector<AppState::SchemaLocationPair>>
    schemaLocationValues(const std::filesystem::path& documentURL) const;

    void assign();

private:
    void refresh();

    AppState& appState_;
    SchemaAssignmentContext context_;
    SchemaTreeNode schemaTree_;
    std::vector<NamespacePrefixEntry> namespaceMappings_;
    QComboBox* rootPicker_ = nullptr;
    QLabel* problem_;
    QPushButton* assignButton_;
};

} // namespace App
