/*
 * Reads the row the project library shows for one package without building the whole project
 * document. The document file is read through a bounded buffer and streamed into a SAX handler
 * that keeps only six top-level keys. Those keys are then checked and turned into a
 * ProjectSummary. Parse failures, a root that is not an object, and missing or invalid fields all
 * surface as JsonError with the matching kind.
 */
#include "project/project_summary_reader.h"

#include "platform/core/bounded_file.h"
#include "platform/core/json.h"
#include "platform/core/package_name.h"
#include "project/editor_project.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <string>

namespace kestrova {

using platform::Json;
using platform::JsonError;
using platform::JsonErrorKind;

namespace {

// Keeps the values of a few keys of the top-level object from the parser's
// events and lets everything else pass. A kept value that is an object or an
// array is kept empty: enough to tell its type. Nesting deeper than
// kJsonMaxDepth stops the parse, as for a whole document.
class TopLevelFields : public nlohmann::json_sax<Json> {
public:
    explicit TopLevelFields(std::initializer_list<std::string_view> wanted) : wanted_(wanted) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t&) override { return false; }  // never produced from text
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // Only keys of the root object, at depth 1, are remembered, and the next value event stores
    // under that key.
    bool key(string_t& name) override {
        if (depth_ == 1 && wanted(name)) pending_ = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        constexpr int numberOverflow = 406;  // a number beyond the range of a double
        failure_ = error.id == numberOverflow ? JsonErrorKind::nonFiniteNumber : JsonErrorKind::invalidSyntax;
        return false;
    }

    JsonErrorKind failure() const { return failure_; }
    bool rootIsObject() const { return rootIsObject_; }
    const Json& fields() const { return fields_; }

private:
    bool wanted(const std::string& name) const {
        return std::find(wanted_.begin(), wanted_.end(), name) != wanted_.end();
    }

    // A value is stored only while a wanted key is pending at depth 1, so values inside nested
    // containers and values of unwanted keys pass through unkept.
    bool value(Json v) {
        if (depth_ == 1 && pending_) {
            fields_[*pending_] = std::move(v);  // a repeated key: the last value wins
            pending_.reset();
        }
        return true;
    }

    // The container is offered as a value before the depth rises. A wanted key whose value is an
    // object or an array therefore stores an empty one of that type: "editState": {...} is kept as
    // {}, and its contents at depth 2 are skipped. The root's own start only records whether the
    // root is an object.
    bool open(Json container) {
        if (depth_ >= platform::kJsonMaxDepth) {
            failure_ = JsonErrorKind::tooDeep;
            return false;
        }
        if (depth_ == 0) rootIsObject_ = container.is_object();
        value(std::move(container));
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        return true;
    }

    std::vector<std::string_view> wanted_;
    Json fields_ = Json::object();
    std::optional<std::string> pending_;
    int depth_ = 0;
    bool rootIsObject_ = false;
    // Stays invalidSyntax unless another reason is recorded, so a parse stopped by binary()
    // reports a syntax error.
    JsonErrorKind failure_ = JsonErrorKind::invalidSyntax;
};

ProjectSummary summaryFrom(const Json& fields, const std::filesystem::path& folder) {
    const platform::JsonReader in(fields);
    // editState is checked only for presence and type, which is all its kept empty value can show.
    if (!in.contains("editState")) throw JsonError(JsonErrorKind::missingKey, QStringLiteral("editState"));
    if (!fields["editState"].is_object()) throw JsonError(JsonErrorKind::notAnObject, QStringLiteral("editState"));
    const QString mainVideoFile = in.required<QString>("mainVideoFile");
    // mainVideoFile must name a file inside the package before it is joined to the folder.
    if (!platform::isPackageRelativeName(mainVideoFile)) {
        throw JsonError(JsonErrorKind::invalidValue, QStringLiteral("mainVideoFile"));
    }
    return ProjectSummary{in.required<QUuid>("id"),           in.required<QString>("name"),
                          folder,                             in.required<QDateTime>("createdAt"),
                          in.required<QDateTime>("updatedAt"), folder / mainVideoFile.toStdString()};
}

}  // namespace

ProjectSummary readProjectSummary(const std::filesystem::path& folder) {
    // The document is read from the package folder, capped at EditorProject::kDocumentByteLimit
    // bytes.
    platform::RegularFile file({folder / "project.json", folder}, EditorProject::kDocumentByteLimit);
    platform::RegularFileBuffer buffer(file);
    std::istream text(&buffer);
    TopLevelFields read{"id", "name", "createdAt", "updatedAt", "mainVideoFile", "editState"};
    // A parse stopped by the handler or by the parser throws with the kind the handler recorded.
    if (!Json::sax_parse(text, &read)) throw JsonError(read.failure(), {});
    // A valid document whose root is, for example, an array is rejected before any field is looked
    // for.
    if (!read.rootIsObject()) throw JsonError(JsonErrorKind::notAnObject, {});
    return summaryFrom(read.fields(), folder);
}

}  // namespace kestrova
