#pragma once

// Proof that a file of a compare state is the very file its freeze wrote.
// The drive tables decide what the uninstall erases, the content indexes
// what it writes back, the saved copies what text and INI files become: a
// table with its record count lowered or one name byte changed would make
// frozen files look new, and the uninstall erase them. So the freeze
// records the length and CRC-32 of each such file in Mirror.INI's [Proof]
// section (the key is the file's name) before it marks the compare state
// complete, and every reader checks the bytes it is about to use against
// it. A file without its proof, or whose bytes do not match it, is damaged:
// nothing is taken from it.
//
// The same proof covers an analysis's drive result files: the protocol,
// itself sealed by its end mark, lists each one's proof beside its name.
//
// Compare states of earlier versions carry no proofs ([Freeze] has no
// Proof key); their drive tables are checked as those versions wrote them:
// whole by their own record count and end mark.

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

inline constexpr const char* kProofSection = "Proof";
// [Freeze] Proof=CRC-32: the freeze recorded a proof of every file it wrote.
inline constexpr const char* kProofKindKey = "Proof";
inline constexpr const char* kProofKind = "CRC-32";

// "<length> <CRC-32 as 8 hex digits>" of a file's bytes.
std::string FileProofText(std::string_view bytes);
std::string FileProofText(uint64_t length, uint32_t crc);

enum class ProofState {
    Proven,       // the bytes are those the proof names
    NotRecorded,  // a compare state of an earlier version: no proofs at all
    Missing,      // proofs are recorded, but none for this file
    Mismatch,     // the bytes are not those the proof names
};

// Checks a file of a compare-state directory (its full DOS path) against
// the proof recorded in the Mirror.INI beside it; `bytes` are the file's
// contents as the caller read them for use.
ProofState CheckFileProof(std::string_view path, std::string_view bytes);
// The same for a file read in pieces: its length and CRC-32.
ProofState CheckFileProof(std::string_view path, uint64_t length, uint32_t crc);

// Checks `bytes` against a proof text.
bool MatchesProof(std::string_view bytes, std::string_view proof);

// Why a file cannot be used, in words: "C.DBF is damaged: its length and
// checksum are not those its freeze recorded". Empty for Proven and
// NotRecorded.
std::string ProofProblemText(std::string_view path, ProofState state);

// Reads a saved copy whole and checks it against the current compare
// state's proof of it; an empty text when it may be used, else what is
// wrong (unreadable, or damaged as above).
std::string SavedCopyProblem(std::string_view path);
// The same, handing the bytes read (and checked) to the caller; they are
// empty when there is a problem.
std::string ReadCheckedSavedCopy(std::string_view path, std::string& bytes);
// The same for bytes of the copy already read.
std::string SavedCopyProblem(std::string_view path, std::string_view bytes);

}  // namespace store
