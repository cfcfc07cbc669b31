/*
 * Compares a file's length and CRC-32, written as one text, with the text a Mirror.INI holds under
 * the file's name, and turns the outcome into a state or a sentence. The CheckFileProof overloads
 * look in the Mirror.INI beside the file, while the saved-copy functions look in the one
 * MirrorIniPath() names. Both routes meet in checkProof, and nothing is kept between calls.
 */
#include "store/file_proof.h"

#include "common/error_text.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/profile/profile.h"
#include "store/compare_state.h"
#include "store/compare_state_check.h"
#include "store/protocol_end.h"


namespace store {

namespace {

constexpr const char* kAbsent = "###";

ProofState checkProof(const std::string& mirror, std::string_view name, const std::string& proofOfBytes)
{
    // The kind key is asked first: without it the whole compare state counts as having no proofs,
    // and only when it is there does an absent key for this one file mean Missing.
    if (platform::readProfileString(kFreezeSection, kProofKindKey, kAbsent, mirror) == kAbsent)
        return ProofState::NotRecorded;
    std::string proof = platform::readProfileString(kProofSection, name, kAbsent, mirror);
    if (proof == kAbsent)
        return ProofState::Missing;
    // Texts are compared, not numbers, so even a difference in spacing from what FileProofText
    // writes is a Mismatch.
    return proof == proofOfBytes ? ProofState::Proven : ProofState::Mismatch;
}

}  // namespace

std::string FileProofText(std::string_view bytes)
{
    return FileProofText(bytes.size(), Crc32(bytes));
}

std::string FileProofText(uint64_t length, uint32_t crc)
{
    return std::to_string(length) + " " + Crc32Text(crc);
}

bool MatchesProof(std::string_view bytes, std::string_view proof)
{
    return proof == FileProofText(bytes);
}

ProofState CheckFileProof(std::string_view path, std::string_view bytes)
{
    return CheckFileProof(path, bytes.size(), Crc32(bytes));
}

ProofState CheckFileProof(std::string_view path, uint64_t length, uint32_t crc)
{
    return checkProof(platform::directoryOf(path) + "\\Mirror.INI", platform::fileNameOf(path),
                      FileProofText(length, crc));
}

std::string ProofProblemText(std::string_view path, ProofState state)
{
    std::string name = platform::fileNameOf(path);
    switch (state) {
    case ProofState::Missing:
        return name + " is damaged: its compare state records no length and checksum for it";
    case ProofState::Mismatch:
        return name + " is damaged: its length and checksum are not those its freeze recorded";
    default:
        // NotRecorded gives the same empty text as Proven, so a caller that tests only the text
        // accepts a file for which no proof could be checked.
        return "";
    }
}

std::string SavedCopyProblem(std::string_view path)
{
    std::string bytes;
    return ReadCheckedSavedCopy(path, bytes);
}

std::string ReadCheckedSavedCopy(std::string_view path, std::string& bytes)
{
    if (int error = platform::readWholeFile(path, bytes)) {
        bytes.clear();
        return platform::fileNameOf(path) + " cannot be read (" + common::ErrorText(error) + ")";
    }
    std::string problem = SavedCopyProblem(path, bytes);
    if (!problem.empty())
        bytes.clear();
    return problem;
}

std::string SavedCopyProblem(std::string_view path, std::string_view bytes)
{
    // Against the current compare state: whatever path Mirror.INI gave the
    // copy, its bytes must be those this compare state's freeze saved.
    return ProofProblemText(path, checkProof(MirrorIniPath(), platform::fileNameOf(path), FileProofText(bytes)));
}

}  // namespace store
