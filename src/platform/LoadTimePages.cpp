#include "platform/LoadTimePages.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace kavri {

namespace {

struct Range {
    std::uintptr_t start = 0;
    std::uintptr_t size = 0;
};

// Only a read-only segment mapped from the file: its pages come back unchanged if read again.
bool inReadOnlySegment(const dl_phdr_info& object, const Range& range) {
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object.dlpi_phdr[i];
        const std::uintptr_t begin = object.dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && !(segment.p_flags & PF_W) && range.start >= begin &&
            range.start + range.size <= begin + segment.p_filesz)
            return true;
    }
    return false;
}

long release(const dl_phdr_info& object, Range range) {
    if (!range.start || !range.size || !inReadOnlySegment(object, range))
        return 0;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (range.start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (range.start + range.size) & ~(page - 1);
    if (end <= first)
        return 0;
    if (madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED) != 0)
        return 0;
    return static_cast<long>(end - first);
}

int releaseFromExecutable(dl_phdr_info* object, std::size_t, void* released) {
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < object->dlpi_phnum; ++i)
        if (object->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(object->dlpi_addr + object->dlpi_phdr[i].p_vaddr);
    Range relocations;
    for (const ElfW(Dyn)* entry = dynamic; entry && entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_RELA)
            // The loader may have made the address absolute in place.
            relocations.start = entry->d_un.d_ptr >= object->dlpi_addr
                                    ? entry->d_un.d_ptr
                                    : object->dlpi_addr + entry->d_un.d_ptr;
        else if (entry->d_tag == DT_RELASZ)
            relocations.size = entry->d_un.d_val;
    }
    // The procedure linkage's own table stays: its entries are read as each imported function is
    // first called.
    *static_cast<long*>(released) = release(*object, relocations);
    return 1; // the executable comes first; the libraries' pages are shared with other processes
}

} // namespace

long releaseRelocationTables() {
    long released = 0;
    dl_iterate_phdr(releaseFromExecutable, &released);
    return released;
}

} // namespace kavri
