/*
 * Finds its way in a flat list where position gives the nesting: a 'D' entry opens a file, a 'T' a
 * topic, an 'S' a subject, and a file or topic runs to the next entry of its own letter or the
 * end.
 */
#include "uninstall/keyed_files_job.h"

namespace uninstall {

std::pair<size_t, size_t> TopicRange(const ChangeList& entries, size_t topic)
{
    size_t seen = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].is('T'))
            continue;
        if (seen++ == topic) {
            size_t end = i + 1;
            while (end < entries.size() && !entries[end].is('T'))
                ++end;
            return {i, end};
        }
    }
    return {entries.size(), entries.size()};
}

ChangeStatus StatusOfLetter(char status)
{
    return status == '+' ? ChangeStatus::New : status == '-' ? ChangeStatus::Deleted : ChangeStatus::Changed;
}

KeyedBlock BlockOf(const ChangeList& list, std::string_view livePath)
{
    // With no match the block keeps start 0 and no entries, so test the entries, not the start.
    KeyedBlock block;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is('D') || list[i].text != livePath)
            continue;
        block.start = i;
        size_t end = i + 1;
        while (end < list.size() && !list[end].is('D'))
            ++end;
        block.entries.assign(list.begin() + static_cast<long>(i), list.begin() + static_cast<long>(end));
        break;
    }
    return block;
}

size_t SubjectEntry(const ChangeList& entries, size_t topic, size_t subject)
{
    auto [start, end] = TopicRange(entries, topic);
    size_t seen = 0;
    // A missing topic gives a start and end equal to the size, so the loop does not run.
    for (size_t i = start + 1; i < end; ++i)
        if (entries[i].is('S') && seen++ == subject)
            return i;
    return entries.size();
}

}  // namespace uninstall
