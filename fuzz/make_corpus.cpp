// Writes the seed inputs of the fuzz targets from real cases, made by the
// real code: status frames of the simulated dryer with their CRC, record and
// loader frames, HEX files as the tests build them, help texts, log records
// built from status frames, a history store made by the store, settings as
// the store writes them. Usage: make_fuzz_corpus OUTDIR (one folder per
// target below it). The output is committed under fuzz/corpus; run it again
// only when an input layout changes.

#include "dryer_model.h"
#include "hex_text.h"
#include "link/command_table.h"
#include "link/crc16.h"
#include "link/dryer_state.h"
#include "link/field_table.h"
#include "link/record_builder.h"
#include "logging/day_log.h"
#include "logging/graph_log.h"
#include "logging/short_log.h"
#include "logging/trend_record.h"
#include "platform/ce_paths.h"
#include "platform/registry_store.h"
#include "shell/logic/display_settings.h"
#include "warnings/shutdown_history.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace pelarin;
using link::FieldId;
using hextext::hexRecord;
using hextext::hexText;
using hextext::patternBytes;

namespace {

// Set once by main before the generators run; put builds each path from it, so a generator called
// earlier would write relative to the working directory.
fs::path outDir;

// Folders are made on demand and a file of the same name is overwritten, so two seeds with one
// name in a target leave just the later one. Nothing here deletes old files: a seed that is
// renamed or dropped stays in the folder until it is removed by hand.
void put(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path dir = outDir / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The two must be different vectors, since insert may not take its range from the vector it grows.
void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The simulated dryer's frame image over time.
class Dryer {
public:
    explicit Dryer(std::uint32_t seed = 1) : model_(seed, image_) {}
    const dryersim::FrameImage& image() const { return image_; }
    // Advances the model by simulated time and updates the image in place, so a caller that needs
    // the earlier frame must have copied it first.
    void run(int seconds) { model_.advance(image_, std::chrono::milliseconds(seconds * 1000)); }
    // The words go to the simulator's own command handler; what it prints in reply lands in a
    // local stream and is dropped.
    void command(const std::string& line)
    {
        std::ostringstream out;
        model_.handle(dryersim::splitWords(line), out);
    }

private:
    // Must stay declared before model_: members are built in declaration order, and the model's
    // constructor is handed this image.
    dryersim::FrameImage image_ {};
    dryersim::DryerModel model_;
};

// --- status_refresh: the prior state, then steps (see status_refresh.cpp).

struct Prior {
    std::array<std::uint8_t, 300> shadow {};
    std::array<std::uint8_t, 300> request {};
    // Goes into the input as a bit set rather than a list, so order and duplicates are lost.
    std::vector<link::CommandId> pending;
    std::uint8_t flags = 0x02;  // ViewApplyEnabled
};

// Builds one input front to back: the constructor writes the fixed-length prior state, then each
// call appends one step, so the order of calls is the order of steps. Each method returns the
// object for chaining.
class Steps {
public:
    // The prior state is copied here, so later changes to p have no effect. It takes 625 bytes:
    // 300 shadow, 300 request, 11 of pending bits, the flags, and 13 zeros. Nothing marks where
    // the steps begin, so a change of any length here moves them all.
    explicit Steps(const Prior& p)
    {
        bytes_.insert(bytes_.end(), p.shadow.begin(), p.shadow.end());
        bytes_.insert(bytes_.end(), p.request.begin(), p.request.end());
        std::array<std::uint8_t, 11> bits {};
        // One bit per command, lowest bit first: index 10 sets bit 2 of byte 1. Eleven bytes hold
        // indexes 0 to 87; a larger table needs a longer array here and in the input layout.
        for (auto id : p.pending) bits[link::commandIndex(id) / 8] |= static_cast<std::uint8_t>(1u << (link::commandIndex(id) % 8));
        bytes_.insert(bytes_.end(), bits.begin(), bits.end());
        bytes_.push_back(p.flags);
        bytes_.push_back(0);
        bytes_.insert(bytes_.end(), 3 + 1 + 4 + 4, 0);
    }
    Steps& frame(const dryersim::FrameImage& image)  // data with a good check
    {
        bytes_.push_back(1);
        bytes_.insert(bytes_.end(), image.begin(), image.end());
        return *this;
    }
    // The step byte of frame with its top bit set, the image, then the position as two bytes, high
    // first (150 becomes 0x00 0x96), and a last byte of 3.
    Steps& damaged(const dryersim::FrameImage& image, std::uint16_t at)
    {
        bytes_.push_back(0x81);
        bytes_.insert(bytes_.end(), image.begin(), image.end());
        bytes_.push_back(static_cast<std::uint8_t>(at >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(at));
        bytes_.push_back(3);
        return *this;
    }
    // Unlike frame, this carries the check bytes itself, so callers pass the image through
    // withCheck first. The cut is stored less one, high byte first: 200 becomes 0x00 0xC7. It must
    // be at least 1, as 0 would be stored as 0xFFFF.
    Steps& raw(const Bytes& received, std::uint16_t cut)
    {
        bytes_.push_back(0);
        Bytes b = received;
        // The field has a fixed length: shorter data is padded with zeros and longer data cut,
        // otherwise the bytes after it would be read from the wrong place.
        b.resize(302);
        append(bytes_, b);
        bytes_.push_back(0);  // cut short by ...
        bytes_.push_back(static_cast<std::uint8_t>((cut - 1) >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(cut - 1));
        return *this;
    }
    Steps& echo() { return op(3).op(0); }
    Steps& again() { return op(4); }
    Steps& answer() { return op(7); }
    // The value follows the command index with no length of its own, so it must have exactly the
    // size that belongs to the command; a byte more or less shifts each step after it.
    Steps& queue(link::CommandId id, const Bytes& value)
    {
        op(5).op(static_cast<std::uint8_t>(link::commandIndex(id)));
        append(bytes_, value);
        return *this;
    }
    Steps& panel(std::uint8_t change) { return op(6).op(change); }
    const Bytes& bytes() const { return bytes_; }

private:
    Steps& op(std::uint8_t b)
    {
        bytes_.push_back(b);
        return *this;
    }
    Bytes bytes_;
};

// Makes room for the two check bytes, then has them computed over the bytes before them, so {0x05,
// 0x00} becomes a frame of four bytes. Any change to a frame after this call leaves a check that
// no longer fits.
Bytes withCheck(Bytes frame)
{
    frame.resize(frame.size() + 2);
    link::appendCheck(frame.data(), frame.size() - 2);
    return frame;
}

// Each block has its own Dryer, started from the same default seed, and its own prior state, so a
// seed can be added, changed or removed without altering the others.
void statusRefresh()
{
    const std::string t = "status_refresh";
    {
        // Start-up: an empty shadow, then the running dryer frame after frame.
        Prior p;
        p.shadow[link::fieldInfo(FieldId::LoadUnloadFlags).offset] = 0xA0;
        Steps s(p);
        Dryer d;
        for (int i = 0; i < 4; ++i) {
            // The image is copied into the steps before the dryer moves on, so the four frames
            // show it after 0, 1, 2 and 3 seconds.
            s.frame(d.image()).answer();
            d.run(1);
        }
        put(t, "startup_running_dryer", s.again().bytes());
    }
    {
        // A plenum setpoint written, sent, echoed.
        Dryer d;
        d.run(5);
        Prior p;
        // Starting from the dryer's own image means the frames that follow differ from the shadow
        // just where the dryer has changed. Here it does not run again, so the one frame repeats
        // the shadow.
        std::copy(d.image().begin(), d.image().end(), p.shadow.begin());
        p.request = p.shadow;
        Steps s(p);
        // 0xB4 is 180, the same setpoint that recordFrame queues through the link code.
        s.queue(link::CommandId::SetPlenumSetpoint1, {0xB4, 0x00}).answer().frame(d.image()).answer().echo().again().answer();
        put(t, "setpoint_write_and_echo", s.bytes());
    }
    {
        // Batch drying with the DRY timer reloaded while running.
        Dryer d;
        d.command("mode batch");
        d.run(30);
        Prior p;
        std::copy(d.image().begin(), d.image().end(), p.shadow.begin());
        p.request = p.shadow;
        // The request equals the shadow except for bytes 9 and 10, which hold 45 and 0 whatever
        // the dryer reported. They have to be set after the copy above, which would overwrite
        // them.
        p.request[9] = 45;
        p.request[10] = 0;
        p.pending = {link::CommandId::ReloadDryTimer};
        Steps s(p);
        s.frame(d.image()).answer();
        d.run(2);
        s.frame(d.image()).echo().frame(d.image());
        put(t, "batch_timer_reload", s.bytes());
    }
    {
        // The knob on the control panel turned, then the speed screen used.
        Dryer d;
        d.run(3);
        Prior p;
        std::copy(d.image().begin(), d.image().end(), p.shadow.begin());
        Steps s(p);
        d.command("knob 80 50 20");
        s.frame(d.image()).answer();
        d.command("knob");
        s.frame(d.image()).panel(0x09).frame(d.image());
        s.queue(link::CommandId::SetMeterSpeedValues, {0x02, 60, 40, 20}).answer().echo();
        put(t, "metering_knob", s.bytes());
    }
    {
        // A shutdown reported, cleared and reported again; then another.
        Dryer d;
        d.run(3);
        Prior p;
        std::copy(d.image().begin(), d.image().end(), p.shadow.begin());
        Steps s(p);
        d.command("warn 14 5");
        s.frame(d.image());
        d.command("warn clear");
        s.frame(d.image()).panel(0x30);
        d.command("warn 14 5");
        s.frame(d.image());
        d.command("warn 2 14");
        s.frame(d.image());
        put(t, "shutdown_warnings", s.bytes());
    }
    {
        // The bushel counter reset: the request bit stays until the counter is zero.
        Dryer d;
        d.run(60);
        Prior p;
        std::copy(d.image().begin(), d.image().end(), p.shadow.begin());
        p.request = p.shadow;
        // Or-ing keeps the other bits of this byte as the dryer reported them, so only the one
        // request bit is added.
        p.request[link::fieldInfo(FieldId::MeterCommandBits).offset] |= 0x08;
        p.pending = {link::CommandId::SetMeterCommandBits};
        Steps s(p);
        s.frame(d.image()).answer();
        dryersim::FrameImage zero = d.image();
        // Works on a copy, so the dryer keeps its count. The first frame still shows the counter
        // after 60 seconds; the zeroed one goes in twice, so one frame brings the change to zero
        // and the next finds it there already.
        for (std::size_t i = 164; i < 168; ++i) zero[i] = 0;
        s.frame(zero).answer().frame(zero).answer();
        put(t, "bushel_counter_reset", s.bytes());
    }
    {
        // Damaged and short frames change nothing; defaults and metric switches.
        Dryer d;
        d.run(2);
        Prior p;
        std::copy(d.image().begin(), d.image().end(), p.shadow.begin());
        Steps s(p);
        d.command("defaults on");
        d.command("metric on");
        // Both switches are set before any frame is taken, so the damaged and the short frame
        // carry them too, and the whole frame after those two is the first that may bring them in.
        s.damaged(d.image(), 150);
        Bytes received(d.image().begin(), d.image().end());
        s.raw(withCheck(received), 200).frame(d.image()).again();
        put(t, "damaged_and_short_frames", s.bytes());
    }
}

// --- frame_splitter: pieces of a stream, each a length and its bytes.

Bytes pieces(const Bytes& stream, std::size_t piece)
{
    Bytes out;
    // The piece size must be 1 to 255: the length is a single byte, so 256 would be written as 0,
    // and a step of 0 would never end. The last piece holds what is left: 288 bytes in pieces of
    // 64 give four full ones and one of 32.
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::size_t n = std::min(piece, stream.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    return out;
}

Bytes recordFrame()
{
    link::DryerState state;
    link::queueWrite(state, link::CommandId::SetPlenumSetpoint1, 180);
    link::queueWrite(state, link::CommandId::SetMoistureSetpoint, 155);
    link::queueBytes(state, link::CommandId::SetClock, std::array<std::uint8_t, 5> {25, 3, 21, 14, 5});
    std::array<std::uint8_t, link::kCommandFrameCapacity> tx {};
    link::RecordBuilder(state).build(tx.data());
    // Byte 0 of a built frame is its full length with the two check bytes counted in, so the check
    // covers two bytes less, and the returned copy stops at that length rather than at the
    // buffer's capacity.
    link::appendCheck(tx.data(), tx[0] - 2u);
    return Bytes(tx.begin(), tx.begin() + tx[0]);
}

void frameSplitter()
{
    const std::string t = "frame_splitter";
    const Bytes idle {0x07, 0x00, 0x00, 0x00, 0x00, 0x91, 0xC0};
    const Bytes reconnect {0x06, 0x00, 0x02, 0x10};
    const Bytes record = recordFrame();
    Bytes panel;
    append(panel, reconnect);
    append(panel, idle);
    append(panel, record);
    append(panel, idle);
    put(t, "panel_frames", pieces(panel, 255));
    // The same stream, cut so that frames straddle pieces: the first piece holds the four bytes of
    // reconnect and the first byte of idle, and idle's last byte arrives in the third piece.
    put(t, "panel_frames_in_small_pieces", pieces(panel, 5));

    Bytes loader;
    append(loader, withCheck({0x05, 0x00}));              // scan
    append(loader, withCheck({0x01, 0x02, 0x01, 0x01}));  // open node 1
    append(loader, withCheck({0x02, 0x02, 0x00, 0x00}));  // erase
    append(loader, withCheck({0x03, 0x01, 0x00}));        // start address
    Bytes block {0x04, 0x00, 0x00};
    // Cut to a byte, the product wraps (37 * 7 = 259 gives 3). As 7 is odd, each of the 256 byte
    // values turns up exactly once, the values used as frame starts among them.
    for (int i = 0; i < 256; ++i) block.push_back(static_cast<std::uint8_t>(i * 7));
    append(loader, withCheck(block));
    append(loader, withCheck({0x01, 0x02, 0x01, 0x00}));  // close
    put(t, "loader_session", pieces(loader, 64));

    Bytes noisy {0x00, 0xFF, 0x55};
    append(noisy, idle);
    Bytes broken = record;
    // Flipped after the check was computed, so the check fails while the length in byte 0 stays
    // right. The intact record follows directly, to show whether the splitter finds its way back.
    broken[4] ^= 0x10;
    append(noisy, broken);
    append(noisy, record);
    noisy.push_back(0x40);
    append(noisy, reconnect);
    put(t, "noise_between_frames", pieces(noisy, 17));
}

// --- hex_file: a flags byte, then the text.

void hexFile()
{
    const std::string t = "hex_file";
    const auto seed = [&](const std::string& name, std::uint8_t flags, const std::string& body) {
        Bytes b {flags};
        append(b, text(body));
        put(t, name, b);
    };
    seed("firmware_256_bytes", 0, hexText(patternBytes(256, 0), 0x0000, 16));
    seed("firmware_through_file", 1, hexText(patternBytes(96, 5), 0x0100, 32));
    seed("extended_address_and_junk", 0,
         "junk\n" + hexRecord(0x04, 0x0000, {0x12, 0x34}) + hexRecord(0x00, 0x0010, {0xAA}) + "  \r\n" + hexRecord(0x01, 0, {}));
    // The 16 bytes start 8 below the end of the 16-bit address range: half of them fill 0xFFF8 to
    // 0xFFFF and the other half would run on to 0x10007.
    seed("data_beyond_the_image", 0, hexRecord(0x00, 0xFFF8, patternBytes(16, 0)) + hexRecord(0x01, 0, {}));
    std::string lower = hexText(patternBytes(16, 0), 0, 16);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    seed("lower_case_digits", 0, lower);
    seed("no_end_record", 0, hexRecord(0x00, 0x0000, patternBytes(16, 0)));
    std::string badSum = hexText(patternBytes(8, 0), 0, 8);
    // Characters 0 to 8 are the colon, length, address and type, so 10 is the second digit of the
    // first data byte. Swapping between 0 and 1 makes sure the digit changes and is still valid
    // hex, which leaves the checksum as the sole error.
    badSum[10] = badSum[10] == '0' ? '1' : '0';
    seed("bad_checksum", 0, badSum);
    // As objcopy and compilers write them: start addresses, an extended segment base, an unknown type.
    std::string objcopyStyle = hexRecord(0x04, 0, {0x00, 0x00}) + hexText(patternBytes(32, 3), 0x0100, 16);
    // The last colon starts the end record, so the start address goes in before it; placed after
    // it, a reader that stops at the end record would not see it.
    objcopyStyle.insert(objcopyStyle.rfind(':'), hexRecord(0x03, 0, {0x00, 0x00, 0x01, 0x00}));
    seed("start_address_records", 0, objcopyStyle);
    // The segment base counts in units of 16 bytes: 0x0F00 stands for 0xF000, so the data at
    // 0x0010 belongs at 0xF010.
    seed("segment_base_and_start", 1,
         hexRecord(0x02, 0, {0x0F, 0x00}) + hexRecord(0x00, 0x0010, patternBytes(16, 6)) +
             hexRecord(0x03, 0, {0x00, 0x00, 0x01, 0x00}) + hexRecord(0x05, 0, {0x12, 0x34, 0x56, 0x78}) +
             hexRecord(0x01, 0, {}));
    seed("unknown_record_type", 0, hexRecord(0x00, 0, {1, 2}) + hexRecord(0x06, 0, {0}) + hexRecord(0x01, 0, {}));
}

// --- help_text: node id, warning number, then the text.

void helpText()
{
    const std::string t = "help_text";
    const auto seed = [&](const std::string& name, std::uint8_t node, std::uint8_t warning, std::string_view body) {
        Bytes b {node, warning};
        append(b, text(body));
        put(t, name, b);
    };
    seed("tab_and_carriage_returns", 2, 14, "A\tB\r\nC\r\n");
    // The literals are split after \xB0 because a hex escape takes every hex digit that follows:
    // \xB0F would be read as one number too large for a char. The same holds for \x93 before
    // "fully" below.
    seed("plenum_sensor_open", 2, 14,
         "PLENUM #1 TEMPERATURE SENSOR OPEN\r\n\r\nCheck the sensor wires at the fan/heater board.\r\n"
         "Sensor range: -40 to 300 \xB0" "F\r\n\tMeasure 100 \x96 110 ohms at 32 \xB0" "F.\r\n"
         "Replace the sensor if it reads open.\r\nLast line without a line feed");
    seed("rear_discharge_door", 14, 5,
         "MAIN I/O - REAR DISCHARGE DOOR OPENED\r\nClose the door \x93" "fully\x94 before restarting.\r\n");
    std::string longLine(600, 'x');
    // The long line is followed by two tabs in a row and by three bare line feeds, which make
    // empty lines at the end.
    seed("line_longer_than_the_list", 15, 3, longLine + "\t\tend\r\n" + std::string(3, '\n'));
}

// --- the logs: records built from the simulated dryer's frames.

void showFrame(link::DryerState& state, const dryersim::FrameImage& image)
{
    // The log record builders read the shadow, so the whole image is put there byte by byte, each
    // at its frame offset.
    for (std::size_t i = 0; i < image.size(); ++i) state.setShadowByte(i, image[i]);
}

// One dryer runs through all records, so the values develop from one to the next, while each state
// is new and holds just its own frame. The stamps are 10 seconds apart from 14:00:00: record 13
// gets 14:02:10. The hour is fixed, so after 360 records the times would repeat.
Bytes trendRecords(std::size_t count)
{
    Dryer d;
    Bytes out;
    logging::TrendRecord record;
    for (std::size_t i = 0; i < count; ++i) {
        d.run(10);
        link::DryerState state;
        showFrame(state, d.image());
        logging::buildTrendRecord(record, state.shadow, {2025, 3, 21, 5, 14, static_cast<int>(i / 6 % 60), static_cast<int>(i % 6 * 10)});
        out.insert(out.end(), record.bytes.begin(), record.bytes.end());
    }
    return out;
}

// Like trendRecords but 12 seconds apart, so record 7 is stamped 14:01:24 and the times would
// repeat after 300 records.
Bytes dayRecords(std::size_t count)
{
    Dryer d;
    Bytes out;
    logging::DayLogRecord record;
    for (std::size_t i = 0; i < count; ++i) {
        d.run(12);
        link::DryerState state;
        showFrame(state, d.image());
        logging::buildDayLogRecord(record, state.shadow, {2025, 3, 21, 5, 14, static_cast<int>(i / 5 % 60), static_cast<int>(i % 5 * 12)});
        out.insert(out.end(), record.bytes.begin(), record.bytes.end());
    }
    return out;
}

// One planned file (see log_folder.h): naming, sizing, delta, content.
Bytes plannedFile(std::uint8_t naming, std::uint8_t sizing, std::uint8_t delta, const Bytes& content)
{
    // The length goes high byte first, so 720 becomes 0x02 0xD0. Content must stay below 1024
    // bytes: readPlan takes the length modulo 1024, and what it leaves unread would be taken for
    // the next entry.
    Bytes b {naming, sizing, delta, static_cast<std::uint8_t>(content.size() >> 8), static_cast<std::uint8_t>(content.size())};
    append(b, content);
    return b;
}

// Each input is two view bytes, one 18-byte record to append, five clock bytes, the number of
// files and the files. readPlan takes that number modulo 5, so a seed can have at most four.
void graphLog()
{
    const std::string t = "graph_log";
    const Bytes records = trendRecords(40);  // 720 bytes, repeated to the sizes below
    const Bytes time {3, 21, 14, 5, 9};
    const auto seed = [&](const std::string& name, std::uint8_t scale, std::uint8_t scrolls, std::vector<Bytes> files) {
        Bytes b {scale, scrolls};
        append(b, Bytes(records.begin(), records.begin() + 18));
        append(b, time);
        b.push_back(static_cast<std::uint8_t>(files.size()));
        for (const auto& f : files) append(b, f);
        put(t, name, b);
    };
    // Scale byte s gives scale s - 1; sizing 0x80 + k picks size k of the table.
    seed("empty_folder", 1, 0, {});
    seed("one_partial_hour", 1, 0, {plannedFile(0, 0, 0, records)});
    // A delta of 3 leaves the chosen size as it is, since readPlan computes 3 % 7 - 3 = 0 records;
    // with a sizing byte below 0x80 the delta is not used and the file is its content alone. The
    // picked index is the sizing byte modulo the number of sizes, so another number of sizes can
    // make these seeds pick different ones.
    seed("two_hours_scrolled", 2, 1, {plannedFile(0, 0x81, 3, records)});
    // Bit 0x40 of the sizing byte asks for a torn tail. Delta 0x35 is 53: 53 % 7 - 3 adds one
    // record, and 53 % 18 adds 17 bytes, one short of another record.
    seed("one_full_day_torn_tail", 1, 23, {plannedFile(0, 0xC3, 0x35, records)});
    seed("full_and_filling", 4, 4, {plannedFile(0, 0x83, 3, records), plannedFile(0, 0x82, 3, records)});
    seed("two_full_files", 1, 0, {plannedFile(0, 0x83, 3, records), plannedFile(1, 0x83, 3, records)});
    // The same naming byte can be used three times because plannedName puts the entry's index into
    // the stamp, which keeps the names apart.
    seed("three_files", 1, 0, {plannedFile(0, 0x80, 3, records), plannedFile(0, 0x80, 3, records), plannedFile(0, 0, 0, records)});
    // Naming 2 appends .bak, 3 puts an extra underscore after the prefix, and 0xC0 gives a regular
    // name but makes the entry a directory, as both top bits are set.
    seed("names_off_the_pattern", 1, 0, {plannedFile(2, 0, 0, records), plannedFile(3, 0, 0, records), plannedFile(0xC0, 0, 0, records)});
}

// The layout of graphLog's inputs, with the record count and the number to skip as the first two
// bytes.
void shortLog()
{
    const std::string t = "short_log";
    const Bytes records = trendRecords(20);
    const Bytes time {3, 21, 14, 5, 9};
    const auto seed = [&](const std::string& name, std::uint8_t count, std::uint8_t skip, std::vector<Bytes> files) {
        Bytes b {count, skip};
        append(b, Bytes(records.begin(), records.begin() + 18));
        append(b, time);
        b.push_back(static_cast<std::uint8_t>(files.size()));
        for (const auto& f : files) append(b, f);
        put(t, name, b);
    };
    seed("no_file", 8, 0, {});
    seed("chart_of_eight", 8, 0, {plannedFile(0, 0, 0, records)});
    seed("chart_scrolled_back", 8, 10, {plannedFile(0, 0x83, 3, records), plannedFile(0, 0x81, 3, records)});
    seed("full_file_torn_tail", 8, 0, {plannedFile(0, 0xC3, 7, records)});
    seed("two_full_files", 8, 0, {plannedFile(0, 0x83, 3, records), plannedFile(1, 0x83, 3, records)});
    seed("three_files", 8, 0, {plannedFile(0, 0, 0, records), plannedFile(0, 0, 0, records), plannedFile(0, 0, 0, records)});
}

void longLog()
{
    const std::string t = "long_log";
    const Bytes records = dayRecords(30);
    const auto seed = [&](const std::string& name, std::uint8_t flags, std::uint8_t sizing, std::uint16_t delta, const Bytes& content) {
        Bytes b {flags};
        append(b, Bytes(records.begin(), records.begin() + 16));
        // The record above must be exactly one DayLogRecord long, or all of these shift. The clock
        // reader adds 1 to month and day, so these bytes give 22 April 2025, 14:05:09. The target
        // subtracts 32768 from delta, which makes 0x8000 mean no change.
        append(b, {3, 21, 14, 5, 9, sizing, static_cast<std::uint8_t>(delta >> 8), static_cast<std::uint8_t>(delta)});
        append(b, content);
        put(t, name, b);
    };
    seed("unloading_with_usb", 0x03, 0, 0x8000, records);
    Bytes torn = records;
    // 30 records of 16 bytes less 5 leave 475 bytes: 29 whole records and 11 bytes of the last. An
    // append has to write at 464, over the torn part.
    torn.resize(torn.size() - 5);
    seed("torn_last_record", 0x03, 0, 0x8000, torn);
    // Bit 0x10 puts a file under the copy's name beforehand; it counts only together with the USB
    // bit 0x02.
    seed("copy_already_there", 0x13, 0, 0x8000, records);
    // The bits 0x0C choose what stands at the log's path: 0x08 alone means no file, both together
    // a directory, as in the last seed.
    seed("no_file_yet", 0x09, 0, 0x8000, {});
    seed("near_the_warning", 0x01, 0x81, 0x8000, records);
    // 0x80 is 128, and 128 % 3 = 2 picks the capacity less one record; the 16 added to delta put
    // that record back, so the file is exactly at capacity.
    seed("full", 0x01, 0x80, 0x8000 + 16, records);
    seed("directory_in_the_way", 0x0D, 0, 0x8000, {});
}

// --- display_settings: the setting to store, its value, then the key file.

void displaySettings(const fs::path& scratch)
{
    const std::string t = "display_settings";
    platform::RegistryStore store(scratch / "config");
    shell::StoreDisplaySetting(store, "GRAPH_HORIZONTAL_SCALE", 2);
    shell::StoreDisplaySetting(store, "GRAPH_TRACES_ON_OFF", 0x21);
    shell::StoreDisplaySetting(store, "TEMP_DATA_LOG_SAMPLE_TIME", 15);
    shell::StoreDisplaySetting(store, "SCREEN_VIEW_SELECTION", 1);
    std::ifstream in(store.keyFile(platform::RegistryRoot::CurrentUser, shell::kDisplaySettingsKey), std::ios::binary);
    // Stream buffer iterators take the bytes as they are; formatted reading would skip the line
    // ends. The file is read after all four settings are stored, so it holds them together.
    const Bytes written {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto seed = [&](const std::string& name, std::uint8_t which, std::uint8_t value, const Bytes& file) {
        Bytes b {which, value};
        append(b, file);
        put(t, name, b);
    };
    seed("as_stored", 1, 0x3F, written);
    seed("missing_key", 0, 3, {});
    seed("odd_values", 2, 20,
         text("GRAPH_HORIZONTAL_SCALE=07\nTEMP_DATA_LOG_SAMPLE_TIME=14\nSCREEN_VIEW_SELECTION=02\nGRAPH_TRACES_ON_OFF=\n"));
    seed("windows_line_ends_and_case", 3, 1,
         text("graph_horizontal_scale=01\r\nGRAPH_TRACES_ON_OFF=21\r\nTemp_Data_Log_Sample_Time=0A\nbroken line\nX=ZZ\n"));
    seed("longer_values", 0, 1, text("GRAPH_HORIZONTAL_SCALE=03000000\nSCREEN_VIEW_SELECTION=0100\n"));
}

// --- history_store: flags, node id, warning number, then the store file.

void historyStore(const fs::path& scratch)
{
    const std::string t = "history_store";
    const fs::path disk = scratch / "disk";
    fs::create_directories(disk);
    // The store gets a fixed clock instead of the real one, so its idea of now does not depend on
    // the day the corpus is made. The three shutdowns below all lie before it.
    const warnings::ShutdownHistory history(platform::CePaths(disk, scratch / "usb"),
                                            [] { return platform::LocalTime {2025, 3, 21, 5, 14, 5, 9}; });
    history.recordShutdown(2, 14, {2025, 3, 20, 4, 22, 10, 0});
    history.recordShutdown(14, 5, {2025, 3, 21, 5, 3, 45, 30});
    history.recordShutdown(9, 1, {2025, 3, 21, 5, 12, 0, 0});
    std::ifstream in(disk / "ShutdownHistoryDB", std::ios::binary);
    const Bytes store {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto seed = [&](const std::string& name, std::uint8_t flags, const Bytes& file) {
        // Node 14 and warning 5 name the second of the three recorded shutdowns, so the intact
        // store has a match for them.
        Bytes b {flags, 14, 5};
        append(b, file);
        put(t, name, b);
    };
    seed("store_with_three_records", 0x0E, store);
    seed("store_by_node", 0x05, store);
    seed("empty_file", 0x04, {});
    seed("not_a_database", 0x0C, text("DryerShutdownHistory\n"));
    // The minimum keeps the end iterator inside the vector when the store is smaller than 6000
    // bytes; the seed is then the whole store.
    seed("store_cut_short", 0x06, Bytes(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(store.size(), 6000))));

    // Damage SQLite does not see, as fuzzing found it: an index that lost
    // its entries; times outside the calendar.
    const auto damaged = [&](const std::string& name, const char* sql) {
        // Each damage is done to a fresh copy, so the seeds do not build on each other and the
        // original stays intact.
        const fs::path copy = scratch / name;
        fs::copy_file(disk / "ShutdownHistoryDB", copy, fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        sqlite3_open(copy.c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        // The connection is closed before the file is read, so the seed is taken from a database
        // no longer in use.
        sqlite3_close(db);
        std::ifstream bytes(copy, std::ios::binary);
        seed(name, 0x0E, Bytes {std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()});
    };
    // The spare table has no rows, so its index is a valid but empty tree. With the schema made
    // writable, sort_order_2 is pointed at that tree's root page: the table keeps its rows, but a
    // lookup through this index finds none.
    damaged("store_with_an_emptied_index",
            "CREATE TABLE spare (a, b, c); CREATE INDEX spare_index ON spare (a, b, c); PRAGMA writable_schema = ON;"
            "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master WHERE name = 'spare_index')"
            " WHERE name = 'sort_order_2';");
    // SQLite lets a column hold values of other types, so beside the largest and smallest 64-bit
    // integers the time column gets a word and a huge real number, and the last row has blobs in
    // place of text.
    damaged("store_with_times_outside_the_calendar",
            "INSERT INTO ShutdownHistoryDB VALUES ('late', 'N', 9223372036854775807), ('early', 'N', -9223372036854775808),"
            " ('word', 'N', 'noon'), (x'0a0d', x'ff00fe', 1e300);");
}

}  // namespace

// --- web_input: what to read, for a message the leaf and id of its topic, then the bytes.

void webInput()
{
    const std::string t = "web_input";
    const auto seed = [&](const std::string& name, Bytes head, std::string_view body) {
        // head is taken by value because the body is appended to it. Messages start with 0 and two
        // topic bytes, the other kinds with a single byte from 1 to 5.
        append(head, text(body));
        put(t, name, head);
    };
    seed("state", {0, 1, 1},
         R"({"dryer":"farm-01","time":"2026-12-18T02:15:04Z","link":"ok","status":{"text":"UNLOADING...","color":"#0000ff"},"moisture_in":21.4,"moisture_out":15.2,"moisture_setpoint":15.5,"grain_temp_f":187,"discharge_temp_f":96.5,"plenums":[{"plenum":1,"temp_f":180,"setpoint_f":185,"burner":"HIGH FIRE"},{"plenum":2,"temp_f":170,"setpoint_f":175,"burner":"LOW FIRE"}],"meter_roll_percent":62,"bushels_per_hour":1200,"total_bushels":48211,"warning":null,"units":"F"})");
    // Takes the branches the first state does not: a null reading, fields left out, an empty
    // plenum list and a warning object. The code is node and warning id as two hex digits each, so
    // 14 and 5 give 0E05.
    seed("state_with_warning", {0, 1, 0},
         R"({"dryer":"d1","time":"2026-12-18T02:15:04Z","link":"lost","status":{"text":"DRYER STOPPED","color":"#ff0000"},"moisture_in":null,"plenums":[],"warning":{"node_id":14,"warning_id":5,"code":"0E05","node":"MAIN I/O","text":"0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED"},"units":"C"})");
    seed("warning_raised", {0, 2, 1},
         R"({"time":"2026-12-18T02:15:04Z","event":"raised","node_id":2,"warning_id":5,"code":"0205","node":"FAN/HEATER #1","text":"0205 - BURNER #1 GRAIN OVERHEAT"})");
    seed("history", {0, 3, 1},
         R"({"seq":17,"time":"2026-12-18T02:15:04Z","node_id":15,"warning_id":3,"code":"0F03","node":"MOISTURE CONT","text":"0F03 - MAX GRAIN TEMPERATURE EXCEEDED"})");
    seed("graph", {0, 4, 1},
         R"({"time":"2026-12-18T02:15:04Z","moisture_in":21.4,"moisture_out":15.2,"grain_temp_f":187,"temp_in_f":-3.5,"temp_out_f":96.5,"meter_roll_speed":62})");
    seed("availability", {0, 0, 1},
         R"(offline)");
    // Holds both forms of URL encoding, a plus for a space and percent codes; next decodes to the
    // path that the next_page seed gives directly.
    seed("form", {1},
         R"(username=anna&password=correct+horse%21&next=%2Fdryer%2Ffarm-01)");
    seed("cookie", {2},
         R"(theme=dark; pelarin_session=1dc16e0b566dde17421ad5af47c5579ab881b1aa1db86ad695ebc83918a250cf)");
    seed("next_page", {3},
         R"(/dryer/farm-01)");
    // A leap day, which is valid in 2024 but not in 2025, with a fraction of a second.
    seed("iso_time", {4},
         R"(2024-02-29T23:59:59.125Z)");
    seed("hours", {5},
         R"(720)");
}

int main(int argc, char** argv)
{
    // Anything that starts with a dash is refused as a folder name, so a mistyped option does not
    // create one. Just --help alone exits with 0; argv[1] is looked at there only once argc is
    // known to be 2.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: make_fuzz_corpus OUTDIR\n";
        return argc == 2 && std::string_view(argv[1]) == "--help" ? 0 : 2;
    }
    outDir = argv[1];
    // The process id keeps runs at the same time apart. An id can come round again, so leftovers
    // are deleted first; otherwise the settings and history stores would open old files and their
    // seeds would hold old entries.
    const fs::path scratch = fs::temp_directory_path() / ("pelarin-corpus-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    statusRefresh();
    frameSplitter();
    hexFile();
    helpText();
    graphLog();
    shortLog();
    longLog();
    // These two get the scratch folder because their seeds are files written by the real stores;
    // they use different subfolders, so their order does not matter. The folder must exist until
    // both have returned.
    displaySettings(scratch);
    historyStore(scratch);
    webInput();
    fs::remove_all(scratch);
    return 0;
}
