// The file writer numbers its errors by the device services' message table.
#include <gtest/gtest.h>

#include "devices/error.h"
#include "spritefile/file_error.h"

namespace morv::devices {
namespace {

TEST(MessageTable, TheFileWritersErrorsAreTheTablesEntries) {
    using spritefile::FileError;
    for (const FileError e : {FileError::badFileName, FileError::diskFull, FileError::tooManyFiles,
                              FileError::permissionDenied, FileError::pathFileAccess, FileError::pathNotFound}) {
        EXPECT_EQ(errorMessage(static_cast<int>(e)), spritefile::fileErrorMessage(e)) << static_cast<int>(e);
    }
    EXPECT_EQ(errorMessage(255), "Unprintable error");
}

}  // namespace
}  // namespace morv::devices
