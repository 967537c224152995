#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "foundation/FileOperations.h"

// Replaces files so that a reader, or a machine that loses power, sees either the old
// file or the new one, never a mix: the bytes go to a temporary file in the same folder
// ("<path>.tmp-XXXXXX"), are flushed to disk, and the temporary file is renamed over the
// old one; the folder is flushed too so that the rename itself survives a crash. A step
// that fails removes the temporary file and leaves the old file as it was.
//
// Each function returns whether it succeeded; on failure error says which step failed,
// on which path, and the system's reason.
class AtomicFileWriter {
public:
    static bool write(const std::string& path, std::string_view bytes, mode_t mode,
                      std::string* error, FileOperations& operations = *FileOperations::system());
    // Creates the folder and any missing parent with mode 0700 (private to the user).
    static bool createFolder(const std::string& folder, std::string* error);
    static bool syncFolder(const std::string& folder, std::string* error,
                           FileOperations& operations = *FileOperations::system());
    // The file that path names: path itself, or, when path is a symbolic link, the file at
    // the end of its links (a relative link read from the link's own folder), whether that
    // file exists or not. A write through a link must replace that file, not the link. Links
    // that go round in a loop give path itself, which cannot then be opened (ELOOP).
    static std::string resolvedTarget(const std::string& path);
    // The folder that holds path ("." for a bare file name).
    static std::string folderOf(const std::string& path);
    // Whether name (a bare file name) is one of the temporary files that write() makes
    // for a file named target (also bare).
    static bool isTemporaryName(std::string_view name, std::string_view target);
};
