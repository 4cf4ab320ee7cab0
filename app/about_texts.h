// The About and Credits texts. They are kept in the program scrambled and
// decoded into a block of their stored length for each showing; the block
// is freed when the text dialog closes.
#pragma once

#include <cstddef>
#include <memory>

namespace app {

enum class StoredText { About, Credits };

// The length of the stored text, and the decoded text in a new block of
// that length plus its terminating zero (null when no block can be had).
size_t StoredTextLength(StoredText which);
std::unique_ptr<char[]> DecodeStoredText(StoredText which);

// The scrambled bytes as stored (tests check they are not the plain text).
const unsigned char* StoredTextBytes(StoredText which);

}  // namespace app
