#pragma once

#include <string>
#include <vector>

// Lists ports of one kind as packed texts: each stored entry is its text and a NUL, and one more
// NUL follows the last (an empty list is a single NUL when there is room). Entries that do not
// fit are skipped, so a later, shorter one may still be stored. `required` receives the room all
// entries found would need. Enumerators keep no state and may run on any thread.
class KVEnumerator {
  public:
    virtual ~KVEnumerator() = default;

    // Stores the entries in the locale's encoding; returns the number stored. Room needed:
    // the sum of (length + 2) over all entries found. A null buffer stores nothing.
    virtual int Enumerate(char* buffer, unsigned int size, unsigned int* required);
    // Second form: forwards to the first.
    virtual int Enumerate(unsigned char* buffer, unsigned int size, unsigned int* required);
    // The same as UTF-16 (size in bytes). Entries that cannot be converted are left out; room
    // needed: the sum of (2 x (characters + 1) + 2) over the converted entries.
    virtual int EnumerateWide(char16_t* buffer, unsigned int size, unsigned int* required);

    // The entries found, as texts.
    std::vector<std::string> Entries() { return ListEntries(); }

  protected:
    // The entries found, in the order the system gives them; empty when listing fails.
    virtual std::vector<std::string> ListEntries() = 0;
};
