"""A Mach-O slice's unwind data read as the system's unwinder reads it when an exception passes.

`__unwind_info` (the compact unwind table: a version 1 header, the common encodings, the
personality routines, a first-level index, the LSDA index and second-level pages, regular or
compressed) gives each function one 32-bit encoding. An encoding whose mode is "DWARF" sends the
unwinder to the frame description entry at the offset in its low 24 bits of `__eh_frame`; an
encoding with the LSDA bit sends the personality routine to the function's entry in the LSDA
index, which points into `__gcc_except_tab`. The linker may drop any of these sections, so each
pointer is followed here to something that is there.
"""
import bisect
import struct

MH_MAGIC_64 = 0xFEEDFACF
LC_SEGMENT_64 = 0x19
LC_FUNCTION_STARTS = 0x26

# Encoding bits shared by every processor, and the mode that means "see __eh_frame" on each.
HAS_LSDA = 0x40000000
PERSONALITY_MASK = 0x30000000
MODE_MASK = 0x0F000000
DWARF_OFFSET_MASK = 0x00FFFFFF
DWARF_MODE = {"x86_64": 0x04000000, "arm64": 0x03000000}

REGULAR_PAGE = 2
COMPRESSED_PAGE = 3


class Slice:
    """The sections of a thin 64-bit Mach-O file, by (segment, section) name."""

    def __init__(self, data):
        magic, _, _, _, count, _, _, _ = struct.unpack_from("<IiiIIIII", data, 0)
        if magic != MH_MAGIC_64:
            raise ValueError("not a thin 64-bit Mach-O file (magic %#x)" % magic)
        self.data = data
        self.sections = {}
        self.segments = {}
        function_starts = None
        offset = 32
        for _ in range(count):
            command, size = struct.unpack_from("<II", data, offset)
            if command == LC_FUNCTION_STARTS:
                function_starts = struct.unpack_from("<II", data, offset + 8)
            if command == LC_SEGMENT_64:
                segment_name = data[offset + 8:offset + 24].rstrip(b"\0").decode()
                (self.segments[segment_name],) = struct.unpack_from("<Q", data, offset + 24)
                (section_count,) = struct.unpack_from("<I", data, offset + 64)
                for index in range(section_count):
                    at = offset + 72 + 80 * index
                    name = data[at:at + 16].rstrip(b"\0").decode()
                    segment = data[at + 16:at + 32].rstrip(b"\0").decode()
                    address, length, file_offset = struct.unpack_from("<QQI", data, at + 32)
                    self.sections[(segment, name)] = (address, length, file_offset)
            offset += size
        self.function_starts = self._read_function_starts(function_starts)

    def _read_function_starts(self, where):
        """Every function's address, from LC_FUNCTION_STARTS (deltas from __TEXT's start)."""
        if where is None:
            return None
        at, end = where[0], where[0] + where[1]
        address, starts = self.segments.get("__TEXT", 0), []
        while at < end:
            delta, at = _uleb(self.data, at)
            if delta == 0:
                break
            address += delta
            starts.append(address)
        return starts

    def section(self, name):
        """(address, bytes) of the first section of that name in any segment, or None."""
        for (_, section), (address, length, file_offset) in self.sections.items():
            if section == name:
                return address, self.data[file_offset:file_offset + length]
        return None

    def contains(self, name, address):
        found = self.section(name)
        return found is not None and found[0] <= address < found[0] + len(found[1])


class Function:
    def __init__(self, address, encoding, lsda):
        self.address = address
        self.encoding = encoding
        self.lsda = lsda  # the LSDA index's address for this function, or None

    @property
    def personality(self):
        return (self.encoding & PERSONALITY_MASK) >> 28  # 1-based; 0: none


def read_unwind_info(slice_):
    """(personality pointer addresses, [Function] in address order) from __unwind_info."""
    found = slice_.section("__unwind_info")
    if found is None:
        return None
    _, data = found
    (version, common_offset, common_count, personality_offset, personality_count, index_offset,
     index_count) = struct.unpack_from("<7I", data, 0)
    if version != 1:
        raise ValueError("__unwind_info version %d, not 1" % version)
    common = list(struct.unpack_from("<%dI" % common_count, data, common_offset))
    personalities = list(struct.unpack_from("<%dI" % personality_count, data, personality_offset))
    index = [struct.unpack_from("<3I", data, index_offset + 12 * i) for i in range(index_count)]

    # The LSDA index runs from the first index entry's start to the last (the sentinel's).
    lsda_start, lsda_end = index[0][2], index[-1][2]
    lsda = dict(struct.unpack_from("<2I", data, at) for at in range(lsda_start, lsda_end, 8))

    functions = []
    for first_function, page_offset, _ in index[:-1]:
        kind, entry_offset, entry_count = struct.unpack_from("<IHH", data, page_offset)
        if kind == REGULAR_PAGE:
            for i in range(entry_count):
                address, encoding = struct.unpack_from("<2I", data, page_offset + entry_offset + 8 * i)
                functions.append(Function(address, encoding, lsda.get(address)))
        elif kind == COMPRESSED_PAGE:
            local_offset, local_count = struct.unpack_from("<HH", data, page_offset + 8)
            local = list(struct.unpack_from("<%dI" % local_count, data, page_offset + local_offset))
            encodings = common + local
            for i in range(entry_count):
                (entry,) = struct.unpack_from("<I", data, page_offset + entry_offset + 4 * i)
                address = first_function + (entry & 0x00FFFFFF)
                functions.append(Function(address, encodings[entry >> 24], lsda.get(address)))
        else:
            raise ValueError("second-level page of kind %d" % kind)
    return personalities, functions


def _uleb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def _sleb(data, at):
    value, end = _uleb(data, at)
    if data[end - 1] & 0x40:
        value -= 1 << (7 * (end - at))
    return value, end


def _pointer(data, at, encoding, section_address):
    """A DWARF exception-handling pointer: (value, next offset); value None when omitted."""
    if encoding == 0xFF:
        return None, at
    form = encoding & 0x0F
    if form == 0x01:
        value, end = _uleb(data, at)
    elif form == 0x09:
        value, end = _sleb(data, at)
    else:
        layout = {0x00: "<Q", 0x02: "<H", 0x03: "<I", 0x04: "<Q", 0x0A: "<h", 0x0B: "<i",
                  0x0C: "<q"}[form]
        (value,) = struct.unpack_from(layout, data, at)
        end = at + struct.calcsize(layout)
    if encoding & 0x70 == 0x10:  # relative to the pointer's own address
        value += section_address + at
    return value & 0xFFFFFFFFFFFFFFFF, end


class FrameEntry:
    def __init__(self, start, end, personality, lsda):
        self.start, self.end = start, end
        self.personality = personality  # whether its CIE names a personality routine
        self.lsda = lsda  # the LSDA's address, or None


def read_eh_frame(slice_):
    """{offset in __eh_frame: FrameEntry} for every frame description entry (FDE)."""
    found = slice_.section("__eh_frame")
    if found is None:
        return {}
    address, data = found
    cies, entries = {}, {}
    at = 0
    while at + 4 <= len(data):
        (length,) = struct.unpack_from("<I", data, at)
        if length == 0:
            break
        body = at + 4
        if length == 0xFFFFFFFF:
            (length,) = struct.unpack_from("<Q", data, body)
            body += 8
        end = body + length
        (cie_pointer,) = struct.unpack_from("<I", data, body)
        if cie_pointer == 0:
            cies[at] = _read_cie(data, body + 4, address)
        else:
            cie = cies.get(body - cie_pointer)
            if cie is not None:
                entries[at] = _read_fde(data, body + 4, address, cie)
        at = end
    return entries


def _read_cie(data, at, section_address):
    version = data[at]
    augmentation_end = data.index(b"\0", at + 1)
    augmentation = data[at + 1:augmentation_end].decode()
    at = augmentation_end + 1
    _, at = _uleb(data, at)  # code alignment
    _, at = _sleb(data, at)  # data alignment
    if version == 1:
        at += 1  # return address register
    else:
        _, at = _uleb(data, at)
    cie = {"fde": 0x00, "lsda": 0xFF, "personality": False, "augmented": augmentation[:1] == "z"}
    if cie["augmented"]:
        _, at = _uleb(data, at)
        for letter in augmentation[1:]:
            if letter == "P":
                encoding = data[at]
                _, at = _pointer(data, at + 1, encoding & 0x7F, section_address)
                cie["personality"] = True
            elif letter == "L":
                cie["lsda"] = data[at]
                at += 1
            elif letter == "R":
                cie["fde"] = data[at]
                at += 1
    return cie


def _read_fde(data, at, section_address, cie):
    start, at = _pointer(data, at, cie["fde"], section_address)
    length, at = _pointer(data, at, cie["fde"] & 0x0F, section_address)
    lsda = None
    if cie["augmented"]:
        _, at = _uleb(data, at)
        if cie["lsda"] != 0xFF:
            lsda, at = _pointer(data, at, cie["lsda"] & 0x7F, section_address)
    return FrameEntry(start, start + length, cie["personality"], lsda or None)


def problems(data, arch, catching):
    """What stops an exception from unwinding through this slice, as a list of messages.

    catching: {name: address} of functions that must have a personality routine and an LSDA
    (the entry point that catches every exception the module's code throws)."""
    slice_ = Slice(data)
    read = read_unwind_info(slice_)
    if read is None:
        return ["no __unwind_info section"]
    personalities, functions = read
    frames = read_eh_frame(slice_)
    found = []

    # Neighbours with one encoding share a table entry, so every function start is looked up. (The
    # system's unwinder would search all of __eh_frame when the offset misses; Apple's linker
    # and LLVM's from 15 on write the offset, so a miss is the linker's fault and fails here.)
    starts = slice_.function_starts
    if starts is None:
        return ["no LC_FUNCTION_STARTS: the functions cannot be told apart"]
    entry_starts = [f.address for f in functions]
    missing = []
    for start in starts:
        entry = _entry_for(functions, entry_starts, start)
        if _is_dwarf(entry, arch) and not _frame_covers(
                frames.get(entry.encoding & DWARF_OFFSET_MASK), start):
            missing.append(start)
    if missing:
        found.append("%d of %d functions are sent to __eh_frame entries that are not theirs or "
                     "not there (%d entries in __eh_frame), the first at %#x" %
                     (len(missing), len(starts), len(frames), missing[0]))
    bad_lsda = [f for f in functions if f.encoding & HAS_LSDA
                and (f.lsda is None or not slice_.contains("__gcc_except_tab", f.lsda))]
    if bad_lsda:
        found.append("%d functions have an LSDA that is not in __gcc_except_tab, the first at %#x"
                     % (len(bad_lsda), bad_lsda[0].address))
    bad_personality = [f for f in functions if f.personality > len(personalities)]
    if bad_personality:
        found.append("%d functions name a personality routine beyond the %d listed" %
                     (len(bad_personality), len(personalities)))

    for name, address in sorted(catching.items()):
        entry = _entry_for(functions, entry_starts, address)
        if _is_dwarf(entry, arch):
            frame = frames.get(entry.encoding & DWARF_OFFSET_MASK)
            catches = (_frame_covers(frame, address) and frame.personality
                       and frame.lsda is not None)
        else:
            # A function with an LSDA has a table entry of its own.
            catches = (entry is not None and entry.address == address and entry.personality > 0
                       and entry.encoding & HAS_LSDA)
        if not catches:
            found.append("%s (encoding %#010x) has no personality routine and LSDA: an "
                         "exception thrown below it is not caught there" %
                         (name, entry.encoding if entry else 0))
    return found


def _entry_for(functions, entry_starts, address):
    """The table entry that covers address: the last one that starts at or before it."""
    index = bisect.bisect_right(entry_starts, address)
    return functions[index - 1] if index else None


def _is_dwarf(entry, arch):
    return entry is not None and entry.encoding & MODE_MASK == DWARF_MODE[arch]


def _frame_covers(frame, address):
    return frame is not None and frame.start <= address < frame.end
