// The invariant upper-case letter of one code point: the same in every process locale, one code
// point for one (letters whose upper case is longer, such as ß, keep their own).
#pragma once

namespace System::CaseMapping {

// Latin (Basic, Latin-1, Extended-A and -B, IPA letters, Extended Additional, fullwidth),
// Greek (with the polytonic letters), Cyrillic (with its supplement and Extended-B), Armenian,
// Roman numerals and circled letters. Every other code point is its own upper case, and so are
// the dotless i and the long s, so that a comparison ignoring case never makes "ı" an "i".
char32_t ToUpperInvariant(char32_t codePoint) noexcept;

}  // namespace System::CaseMapping
