/*
 * Finds the text for an error number by scanning a small fixed table, with one shared text for
 * numbers not in it.
 */
#include "devices/message_table.h"

#include <array>
#include <utility>

namespace morv::devices {

std::string_view messageOfError(int number) {
    // Static storage keeps the returned view valid after the call. A size larger than the list
    // would add entries of number 0 with empty text.
    static constexpr std::array<std::pair<int, std::string_view>, 14> table{{
        {5, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {13, "Type mismatch"},
        {28, "Out of stack space"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {61, "Disk full"},
        {67, "Too many files"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {75, "Path/File access error"},
        {76, "Path not found"},
    }};
    for (const auto& [n, text] : table) {
        if (n == number) {
            return text;
        }
    }
    return "Unprintable error";
}

}  // namespace morv::devices
