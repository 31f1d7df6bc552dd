// Row output through one buffered writer: the JSON document is written in the form, keys in the order
// and with the indentation of nlohmann's dump(1), one row at a time.
#include "cli/compare_rows.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/buffered_writer.h"
#include "cli/compare_command.h"
#include "cli/name_output.h"
#include "common/base64.h"
#include "common/number_format.h"
#include "common/utf8.h"
#include "core/scan_problem.h"

namespace pellwick::cli {
namespace {

bool IsSame(TCompareStatus status) {
    return status == TCompareStatus::ID_0_identical || status == TCompareStatus::ID_10_identical_wizard;
}

struct Totals {
    std::int64_t localFiles = 0, localSize = 0, remoteFiles = 0, remoteSize = 0;
};

// The relative folder of a file row; rows of one folder come together, so it is made once per folder.
class RowFolders {
  public:
    explicit RowFolders(const ComparisonState& state) : state_(state) {}

    const std::string& Of(const TMergedFileRecord& row) {
        if (row.FileRemote < 0 && row.FileLocal < 0) {
            valid_ = false;
            text_ = RowRelativeDir(state_, row, state_.LocalRootDir, state_.RemoteRootDir);
            return text_;
        }
        const bool remote = row.FileRemote >= 0;
        const std::int32_t owner =
            remote ? state_.Remote.Files[static_cast<std::size_t>(row.FileRemote)].OwnerIdx
                   : state_.Local.Files[static_cast<std::size_t>(row.FileLocal)].OwnerIdx;
        if (!valid_ || remote != remote_ || owner != owner_) {
            text_ = RowRelativeDir(state_, row, state_.LocalRootDir, state_.RemoteRootDir);
            valid_ = true;
            remote_ = remote;
            owner_ = owner;
        }
        return text_;
    }

  private:
    const ComparisonState& state_;
    bool valid_ = false;
    bool remote_ = false;
    std::int32_t owner_ = 0;
    std::string text_;
};

// The path of the row, in the text that the rows have always shown.
std::string_view RowPath(const TMergedFileRecord& row, RowFolders& folders, std::string& path) {
    if (row.IsDirectoryRow())
        return row.FileName;
    path = folders.Of(row);
    path += row.FileName;
    return path;
}

void PutJsonString(BufferedWriter& writer, std::string_view text) {
    if (IsPlainName(text)) {
        writer << '"' << text << '"';
        return;
    }
    writer
        << nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A "name" field, and "nameBytes" after it when the name is not UTF-8; false then, so the caller warns.
bool PutJsonName(BufferedWriter& writer, std::string_view indent, std::string_view field,
                 std::string_view name) {
    writer << indent << '"' << field << "\": ";
    if (IsPlainName(name) || IsValidUtf8(name)) {
        PutJsonString(writer, name);
        return true;
    }
    PutJsonString(writer, ReadableName(name));
    writer << ",\n" << indent << '"' << field << "Bytes\": ";
    PutJsonString(writer, EncodeBase64(name));
    return false;
}

void PutJsonSide(BufferedWriter& writer, const TMergedFileRecord& row, bool local) {
    const int index = local ? row.FileLocal : row.FileRemote;
    if (index == -2) {
        writer << "{}";
    } else if (index < 0) {
        writer << "null";
    } else {
        writer << "{\n    \"date\": \"";
        writer.PutDateTimeSec(local ? row.DateModifiedLocal : row.DateModifiedRemote);
        writer << "\",\n    \"size\": ";
        writer.PutNumber(local ? row.sizeLocal : row.sizeRemote);
        writer << "\n   }";
    }
}

void WarnNotUtf8(std::string_view name, Ui& ui) {
    ui.AddErrorMessage("warning: a name is not valid UTF-8: " + EscapedName(name));
}

void PutJsonProblems(BufferedWriter& writer, const std::vector<ScanProblem>& problems,
                     std::vector<std::string_view>& notUtf8) {
    writer << "{\n \"problems\": ";
    if (problems.empty()) {
        writer << "[]";
    } else {
        writer << "[\n";
        for (std::size_t k = 0; k < problems.size(); ++k) {
            writer << "  {\n";
            if (!PutJsonName(writer, "   ", "path", problems[k].path))
                notUtf8.push_back(problems[k].path);
            writer << ",\n   \"reason\": ";
            PutJsonString(writer, problems[k].reason);
            writer << "\n  }" << (k + 1 < problems.size() ? ",\n" : "\n");
        }
        writer << " ]";
    }
    writer << ",\n \"rows\": ";
}

void PutJsonRow(BufferedWriter& writer, const TMergedFileRecord& row, std::string_view path, bool first,
                Ui& ui) {
    writer << (first ? "[\n" : ",\n")
           << "  {\n   \"directory\": " << (row.IsDirectoryRow() ? "true" : "false") << ",\n   \"local\": ";
    PutJsonSide(writer, row, true);
    writer << ",\n";
    if (!PutJsonName(writer, "   ", "path", path))
        WarnNotUtf8(path, ui);
    writer << ",\n   \"remote\": ";
    PutJsonSide(writer, row, false);
    writer << ",\n   \"status\": \"" << StatusWords(row.Status) << "\",\n   \"statusId\": \""
           << CompareStatusName(row.Status) << "\"\n  }";
}

void PutJsonEnd(BufferedWriter& writer, bool anyRow, const Totals& totals, std::int64_t sameSizeUpdated,
                const std::vector<std::string>& serverUnreadable, std::vector<std::string_view>& notUtf8) {
    writer << (anyRow ? "\n ]" : "[]") << ",\n \"sameSizeUpdated\": ";
    writer.PutNumber(sameSizeUpdated);
    writer << ",\n \"serverUnreadable\": ";
    if (serverUnreadable.empty()) {
        writer << "[]";
    } else {
        writer << "[\n";
        for (std::size_t k = 0; k < serverUnreadable.size(); ++k) {
            writer << "  {\n";
            if (!PutJsonName(writer, "   ", "path", serverUnreadable[k]))
                notUtf8.push_back(serverUnreadable[k]);
            writer << "\n  }" << (k + 1 < serverUnreadable.size() ? ",\n" : "\n");
        }
        writer << " ]";
    }
    writer << ",\n \"totals\": {\n  \"localFiles\": ";
    writer.PutNumber(totals.localFiles);
    writer << ",\n  \"localSize\": ";
    writer.PutNumber(totals.localSize);
    writer << ",\n  \"remoteFiles\": ";
    writer.PutNumber(totals.remoteFiles);
    writer << ",\n  \"remoteSize\": ";
    writer.PutNumber(totals.remoteSize);
    writer << "\n }\n}\n";
}

void PutTextRow(BufferedWriter& writer, const TMergedFileRecord& row, std::string_view path, Ui& ui) {
    const bool hasLocal = row.FileLocal >= 0;
    const bool hasRemote = row.FileRemote >= 0;
    writer << StatusWords(row.Status) << '\t';
    AppendTextName(writer.Buffer(), path, ui);
    writer << '\t';
    if (hasLocal) {
        writer.PutNumber(row.sizeLocal);
        writer << '\t';
        writer.PutDateTimeSec(row.DateModifiedLocal);
    } else {
        writer << '\t';
    }
    writer << '\t';
    if (hasRemote) {
        writer.PutNumber(row.sizeRemote);
        writer << '\t';
        writer.PutDateTimeSec(row.DateModifiedRemote);
    } else {
        writer << '\t';
    }
    writer << '\n';
}

void PutTextTotals(BufferedWriter& writer, const Totals& totals) {
    writer << "Total files (Local): " << FormatThousands(static_cast<double>(totals.localFiles))
           << ", total size: " << FormatSize(totals.localSize) << "," << std::string(25, ' ')
           << "Total files (Remote): " << FormatThousands(static_cast<double>(totals.remoteFiles))
           << ", total size: " << FormatSize(totals.remoteSize) << "\n";
}

}  // namespace

void PrintCompareRows(const ComparisonState& state, RowOutput output, Ui& ui, std::ostream& out) {
    BufferedWriter writer(out);
    RowFolders folders(state);
    std::vector<std::string_view> problemsNotUtf8;
    if (output.json)
        PutJsonProblems(writer, state.ScanProblems, problemsNotUtf8);
    Totals totals;
    bool anyRow = false;
    std::string pathBuffer;
    for (const TMergedFileRecord& row : state.MergedRows) {
        if (row.FileLocal >= 0) {
            ++totals.localFiles;
            totals.localSize += row.sizeLocal;
        }
        if (row.FileRemote >= 0) {
            ++totals.remoteFiles;
            totals.remoteSize += row.sizeRemote;
        }
        if (output.changesOnly && (row.IsDirectoryRow() || IsSame(row.Status)))
            continue;
        const std::string_view path = RowPath(row, folders, pathBuffer);
        if (output.json)
            PutJsonRow(writer, row, path, !anyRow, ui);
        else
            PutTextRow(writer, row, path, ui);
        anyRow = true;
    }
    if (!output.json) {
        PutTextTotals(writer, totals);
        return;
    }
    std::vector<std::string_view> serverUnreadableNotUtf8;
    PutJsonEnd(writer, anyRow, totals, state.SameSizeUpdatedCount, state.ServerUnreadFolders,
               serverUnreadableNotUtf8);
    // Warned in the order of the document as it was once built: the rows first, then the problems, then the
    // server's unreadable folders.
    for (std::string_view path : problemsNotUtf8)
        WarnNotUtf8(path, ui);
    for (std::string_view path : serverUnreadableNotUtf8)
        WarnNotUtf8(path, ui);
}

}  // namespace pellwick::cli
