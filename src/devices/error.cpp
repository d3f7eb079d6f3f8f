#include "devices/error.h"

#include <array>
#include <utility>

namespace morv::devices {

std::string_view errorMessage(int number) {
    static constexpr std::array<std::pair<int, std::string_view>, 14> table{{
        {errors::illegalFunctionCall, "Illegal function call"},
        {errors::overflow, "Overflow"},
        {errors::outOfMemory, "Out of memory"},
        {errors::subscriptOutOfRange, "Subscript out of range"},
        {errors::typeMismatch, "Type mismatch"},
        {errors::outOfStackSpace, "Out of stack space"},
        {errors::badFileNameOrNumber, "Bad file name or number"},
        {53, "File not found"},
        {errors::diskFull, "Disk full"},
        {errors::tooManyFiles, "Too many files"},
        {errors::permissionDenied, "Permission denied"},
        {71, "Disk not ready"},
        {errors::pathFileAccessError, "Path/File access error"},
        {errors::pathNotFound, "Path not found"},
    }};
    for (const auto& [n, text] : table) {
        if (n == number) {
            return text;
        }
    }
    return "Unprintable error";
}

}  // namespace morv::devices
