/*
 * Paints the help pictures with QPainter and writes them, with the help texts, into a folder.
 * writeHelpFiles goes through the table from pictures(), where each file name is paired with a
 * drawing function, and then through kTexts. A drawing function starts with background(), adds its
 * subject and puts callouts on top, since later shapes cover earlier ones. Coordinates are pixels
 * of the fixed picture size. The helpers leave their pen, brush and font set on the shared
 * painter, so code after them has to set its own.
 */
#include "help_art.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <system_error>

namespace pelarin::helpart {

namespace {

const QColor kInk(30, 36, 48);
const QColor kSteel(176, 184, 194);
const QColor kSteelDark(120, 128, 140);
const QColor kGrain(222, 178, 84);
const QColor kAlarm(210, 30, 30);
const QColor kCalm(40, 110, 60);
constexpr QRectF kArea(12, 44, kPictureWidth - 24, kPictureHeight - 52);

// Sized in pixels, not points, so that text keeps its proportion to the fixed boxes whatever the
// screen's resolution.
QFont font(int pixels, int weight)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

// Has to come first in a picture: it fills every pixel, covering what was there before, and a new
// QImage starts with undefined contents.
void background(QPainter& p, const QString& title)
{
    QLinearGradient g(0, 0, 0, kPictureHeight);
    g.setColorAt(0, QColor(246, 248, 251));
    g.setColorAt(1, QColor(222, 228, 236));
    p.fillRect(QRect(0, 0, kPictureWidth, kPictureHeight), g);
    p.fillRect(QRect(0, 0, kPictureWidth, 34), QColor(16, 44, 96));
    p.setPen(Qt::white);
    p.setFont(font(16, 700));
    p.drawText(QRect(10, 0, kPictureWidth - 20, 34), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.setPen(QPen(kSteelDark, 1));
    p.setBrush(Qt::NoBrush);
    // One less each way, because a 1-pixel outline is drawn at the far edge itself: the right side
    // lands on column 429, the last of 430.
    p.drawRect(QRect(0, 0, kPictureWidth - 1, kPictureHeight - 1));
}

// A callout: a line from `at` to a framed note.
void callout(QPainter& p, QPointF at, QRectF box, const QString& text, const QColor& colour = kAlarm)
{
    p.setPen(QPen(colour, 2));
    // The line ends at the middle of the note's left side, so notes are meant to stand to the
    // right of `at`.
    p.drawLine(at, QPointF(box.left(), box.center().y()));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(kInk);
    p.setFont(font(13, 600));
    // Nothing fits the box to the wording: a longer text needs a larger `box` from the caller.
    p.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
    // The dot comes last so that it covers the start of the line.
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(at, 4, 4);
}

// A tower dryer seen from the side: garner, two grain columns round the
// plenum, the fan/heater housing at the foot, the unload hopper below.
struct Dryer {
    // The other parts are worked out from this rectangle, so moving it moves the whole dryer. With
    // these numbers the columns span x 70 to 98 and 132 to 160, 10 in from either wall, and the
    // hopper ends at y 248.
    QRectF body {60, 70, 110, 160};
    QRectF fan() const { return {body.right() - 4, body.bottom() - 56, 52, 44}; }
    QRectF column(int i) const { return {body.left() + 10 + i * 62, body.top() + 20, 28, body.height() - 42}; }
    QRectF hopper() const { return {body.left() + 20, body.bottom(), body.width() - 40, 18}; }
};

// Paints from back to front: the columns and the plenum go over the body, and the fan housing,
// which overlaps the body by 4 pixels, goes over its wall. `fanColour` lets a picture mark the fan
// as the faulty part.
void drawDryer(QPainter& p, const Dryer& d, const QColor& fanColour = kSteel)
{
    p.setPen(QPen(kInk, 1.5));
    QPainterPath roof;
    roof.moveTo(d.body.left() - 6, d.body.top());
    roof.lineTo(d.body.center().x(), d.body.top() - 26);
    roof.lineTo(d.body.right() + 6, d.body.top());
    roof.closeSubpath();
    p.setBrush(kSteelDark);
    p.drawPath(roof);
    p.setBrush(kSteel);
    p.drawRect(d.body);
    for (int i = 0; i < 2; ++i) {
        const QRectF c = d.column(i);
        p.setBrush(kGrain);
        p.drawRect(c);
        p.setPen(QPen(QColor(150, 110, 40), 1));
        for (qreal y = c.top() + 6; y < c.bottom() - 2; y += 8)
            for (qreal x = c.left() + 5; x < c.right() - 2; x += 8) p.drawPoint(QPointF(x, y));
        // Back to the outline pen after the grain dots, for the next column and the shapes after
        // the loop.
        p.setPen(QPen(kInk, 1.5));
    }
    p.setBrush(QColor(70, 70, 78));
    // The plenum fills the gap between the columns less 6 pixels on each side: 132 - 98 - 12 = 22
    // wide.
    p.drawRect(QRectF(d.column(0).right() + 6, d.column(0).top(), d.column(1).left() - d.column(0).right() - 12,
                      d.column(0).height()));
    p.setBrush(fanColour);
    p.drawRoundedRect(d.fan(), 5, 5);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(d.fan().center(), 14, 14);
    // The two diagonals reach 14.1 pixels from the centre, so the blades end on the circle of
    // radius 14.
    p.drawLine(d.fan().center() - QPointF(10, 10), d.fan().center() + QPointF(10, 10));
    p.drawLine(d.fan().center() - QPointF(10, -10), d.fan().center() + QPointF(10, -10));
    QPainterPath hopper;
    // Left open at the top: the fill closes by itself, and the body's lower edge already draws
    // that side.
    hopper.moveTo(d.body.left(), d.body.bottom());
    hopper.lineTo(d.hopper().left(), d.hopper().bottom());
    hopper.lineTo(d.hopper().right(), d.hopper().bottom());
    hopper.lineTo(d.body.right(), d.body.bottom());
    p.setBrush(kSteelDark);
    p.drawPath(hopper);
}

// `base` is the centre of the bulb; the tube rises 46 pixels above it.
void thermometer(QPainter& p, QPointF base, const QColor& colour)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(base.x() - 5, base.y() - 46, 10, 46), 5, 5);
    p.setBrush(colour);
    p.drawEllipse(base, 8, 8);
    // Starts 4 pixels above `base`, inside the bulb's radius of 8, so that column and bulb join
    // without a gap.
    p.fillRect(QRectF(base.x() - 2.5, base.y() - 40, 5, 36), colour);
}

void warningMark(QPainter& p, QPointF centre)
{
    QPainterPath tri;
    tri.moveTo(centre.x(), centre.y() - 16);
    tri.lineTo(centre.x() + 18, centre.y() + 14);
    tri.lineTo(centre.x() - 18, centre.y() + 14);
    tri.closeSubpath();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(250, 200, 20));
    p.drawPath(tri);
    p.setFont(font(20, 900));
    // The text box is centred 3 pixels below `centre`, where the triangle is wide enough for the
    // mark.
    p.drawText(QRectF(centre.x() - 10, centre.y() - 10, 20, 26), Qt::AlignCenter, "!");
}

void networkFailed(QPainter& p)
{
    background(p, "0101  DISPLAY I/O NETWORK CONNECTION FAILED");
    const char* nodes[] {"DISPLAY I/O", "MAIN I/O", "F/H #1", "MC"};
    QRectF box(24, 80, 84, 44);
    QPointF previous;
    for (int i = 0; i < 4; ++i) {
        // Every second box sits 60 pixels lower, so the links slant. The last one starts at x 324
        // and ends at 408, inside the picture.
        const QRectF b = box.translated(i * 100, i % 2 == 0 ? 0 : 60);
        if (i > 0) {
            // Link i joins box i - 1 to box i, so 1 is the failed link between the first two
            // boards: dashed and red.
            p.setPen(QPen(i == 1 ? kAlarm : kInk, 3, i == 1 ? Qt::DashLine : Qt::SolidLine));
            p.drawLine(previous, QPointF(b.left(), b.center().y()));
        }
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(i == 0 ? QColor(200, 220, 245) : kSteel);
        p.drawRoundedRect(b, 6, 6);
        p.setFont(font(13, 700));
        p.drawText(b, Qt::AlignCenter, nodes[i]);
        previous = QPointF(b.right(), b.center().y());
    }
    p.setPen(QPen(kAlarm, 4));
    p.drawLine(QPointF(146, 118), QPointF(162, 134));
    p.drawLine(QPointF(162, 118), QPointF(146, 134));
    callout(p, QPointF(154, 126), QRectF(120, 200, 290, 50), "Check the network cable and its plugs between the panel and the Main I/O board.");
}

void fanOverload(QPainter& p)
{
    background(p, "0201  FAN #1 MOTOR OVERLOAD");
    Dryer d;
    drawDryer(p, d, QColor(240, 120, 110));
    warningMark(p, d.fan().center() + QPointF(0, -44));
    // 26 is half the housing's width of 52, which puts the dot on its right edge.
    callout(p, d.fan().center() + QPointF(26, 0), QRectF(250, 120, 160, 76),
            "Motor overload tripped. Reset it in the fan's starter panel.");
}

void grainOverheat(QPainter& p)
{
    background(p, "0205  BURNER #1 GRAIN OVERHEAT");
    Dryer d;
    drawDryer(p, d);
    const QPointF base(d.column(1).center().x(), d.column(1).bottom() - 12);
    thermometer(p, base, kAlarm);
    // Red tells what happened; the green note below it tells what to do.
    callout(p, base + QPointF(8, -30), QRectF(240, 72, 170, 70), "Grain temperature above its high limit: the burner is off.");
    callout(p, QPointF(d.column(1).right() - 4, d.column(1).top() + 24), QRectF(240, 160, 170, 66),
            "Inspect the columns for plugged or slow grain.", kCalm);
}

void unloadOverload(QPainter& p)
{
    background(p, "0E01  PRIMARY UNLOAD MOTOR OVERLOAD");
    Dryer d;
    drawDryer(p, d);
    // Placed from the hopper, so it follows the dryer: y 250 to 264, in a picture 270 high.
    const QRectF auger(20, d.hopper().bottom() + 2, 250, 14);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kSteel);
    p.drawRect(auger);
    p.setPen(QPen(kSteelDark, 2));
    for (qreal x = auger.left() + 6; x < auger.right(); x += 12) p.drawLine(QPointF(x, auger.top() + 2), QPointF(x + 6, auger.bottom() - 2));
    // Painted after the auger's strokes, because the last one runs from x 266 to 272, past the
    // auger's end at 270, and the motor covers that tip.
    const QRectF motor(auger.right(), auger.top() - 10, 40, 34);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(240, 120, 110));
    p.drawRoundedRect(motor, 4, 4);
    warningMark(p, motor.center() + QPointF(0, -40));
    callout(p, motor.center() + QPointF(20, 0), QRectF(300, 80, 114, 96), "Clear the unload auger, then reset the motor starter.");
}

// The rear discharge door, swinging open on its left hinge by `openness` (0 to 1).
void door(QPainter& p, double openness)
{
    background(p, "0E05  REAR DISCHARGE DOOR OPENED");
    const QRectF frame(90, 60, 180, 180);
    p.setPen(QPen(kInk, 2));
    p.setBrush(kSteel);
    p.drawRect(frame);
    const QRectF opening = frame.adjusted(30, 40, -30, -20);
    p.setBrush(QColor(40, 36, 32));
    p.drawRect(opening);
    // Fully open is 80 degrees, not 90, where the leaf would be seen edge on and have no width.
    // Closed, the leaf covers the 120-pixel opening exactly; at 1.0 its width is 120 * cos 80° =
    // 21 pixels.
    const double angle = openness * 80.0 * M_PI / 180.0;
    const double width = opening.width() * std::cos(angle);
    // The free edge grows at both ends as it swings towards the viewer, by up to 14 pixels, which
    // gives the perspective.
    const double skew = opening.height() * 0.12 * std::sin(angle);
    QPainterPath leaf;
    leaf.moveTo(opening.topLeft());
    leaf.lineTo(opening.left() + width, opening.top() - skew);
    leaf.lineTo(opening.left() + width, opening.bottom() + skew);
    leaf.lineTo(opening.bottomLeft());
    leaf.closeSubpath();
    p.setBrush(openness > 0 ? QColor(240, 130, 110) : QColor(150, 160, 172));
    p.drawPath(leaf);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(opening.left() + width - 10, opening.center().y()), 4, 4);
    // The callout is tied to the free edge, so its line moves with the leaf from frame to frame.
    if (openness > 0) {
        warningMark(p, QPointF(frame.right() + 40, frame.top() + 30));
        callout(p, QPointF(opening.left() + width, opening.center().y()), QRectF(300, 130, 118, 80),
                "Close and latch the door; check its switch.");
    } else {
        callout(p, QPointF(opening.right(), opening.center().y()), QRectF(300, 130, 118, 80), "Door closed and latched.",
                kCalm);
    }
}

void dryingTime(QPainter& p)
{
    background(p, "0F02  MAX DRYING TIME EXCEEDED");
    const QPointF centre(130, 150);
    p.setPen(QPen(kInk, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 80, 80);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 120, 110, 200));
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. This
    // starts at twelve and, being negative, sweeps 330 degrees clockwise, eleven hours of the
    // dial.
    p.drawPie(QRectF(centre.x() - 74, centre.y() - 74, 148, 148), 90 * 16, -330 * 16);
    p.setPen(QPen(kInk, 2));
    // The marks overlap the pie's rim (66 to 76 against a radius of 74), so they are drawn after
    // it.
    for (int h = 0; h < 12; ++h) {
        const double a = h * M_PI / 6;
        // Sine for x and minus cosine for y put hour 0 at the top and run clockwise, as y grows
        // downwards: hour 3 gives (66, 0) to (76, 0).
        p.drawLine(centre + QPointF(66 * std::sin(a), -66 * std::cos(a)), centre + QPointF(76 * std::sin(a), -76 * std::cos(a)));
    }
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -56));
    p.drawLine(centre, centre + QPointF(-34, -20));
    callout(p, centre + QPointF(60, -30), QRectF(240, 70, 172, 80), "The grain stayed in the dryer longer than allowed.");
    callout(p, centre + QPointF(60, 40), QRectF(240, 170, 172, 66), "Check the moisture sensor and the setpoint.", kCalm);
}

// `draw` takes only the painter; a drawing with a further parameter, such as door(), is wrapped in
// a lambda that fixes it.
struct Picture {
    const char* name;
    std::function<void(QPainter&)> draw;
};

struct Text {
    const char* name;
    const char* body;
};

// Each name shares its stem with a warning picture in pictures(). The line ends are spelled out as
// CR LF because the file is written in binary mode, without translation.
const Text kTexts[] {
    {"NID_01_WARNING_ID_01.txt",
     "DISPLAY I/O NETWORK CONNECTION FAILED\r\n\r\n"
     "The panel's board lost the network to the other boards.\r\n"
     "\t1. Check the network cable from the Display I/O board to the Main I/O board.\r\n"
     "\t2. Check that every plug is seated and no pin is bent.\r\n"
     "\t3. Press STOP to clear the warning, then START.\r\n"},
    {"NID_02_WARNING_ID_01.txt",
     "FAN MOTOR OVERLOAD\r\n\r\n"
     "The fan motor drew more current than its overload allows.\r\n"
     "\t1. Lock out the power to the fan.\r\n"
     "\t2. Check the fan turns freely and nothing blocks the inlet.\r\n"
     "\t3. Reset the overload in the fan's starter panel.\r\n"
     "\t4. Press STOP to clear the warning, then START.\r\n"},
    {"NID_02_WARNING_ID_05.txt",
     "BURNER GRAIN OVERHEAT\r\n\r\n"
     "The grain temperature sensor of this fan/heater read above its high limit; the burner was shut off.\r\n"
     "Before restarting:\r\n"
     "\t1. Inspect the grain columns for plugged or slow-moving grain.\r\n"
     "\t2. Check that the metering rolls turn and grain discharges evenly.\r\n"
     "\t3. Look for fines or trash on the column screens.\r\n"
     "\t4. Press STOP to clear the warning. Press START for emergency cooling if the grain is hot.\r\n"},
    {"NID_14_WARNING_ID_01.txt",
     "PRIMARY UNLOAD MOTOR OVERLOAD\r\n\r\n"
     "The unload auger motor tripped its overload.\r\n"
     "\t1. Lock out the power to the unload auger.\r\n"
     "\t2. Clear any plug in the auger or the spout.\r\n"
     "\t3. Reset the overload, press STOP to clear the warning, then START.\r\n"},
    {"NID_14_WARNING_ID_05.txt",
     "REAR DISCHARGE DOOR OPENED\r\n\r\n"
     "The switch of the rear discharge door reports the door open.\r\n"
     "\t1. Close the door and latch it.\r\n"
     "\t2. Check that the door switch is in place and its wire is whole.\r\n"
     "\t3. Press STOP to clear the warning, then START.\r\n"},
    {"NID_15_WARNING_ID_02.txt",
     "MAX DRYING TIME EXCEEDED\r\n\r\n"
     "The moisture control kept the grain in the dryer longer than the maximum drying time.\r\n"
     "\t1. Check the discharge moisture sensor and its calibration.\r\n"
     "\t2. Check the moisture setpoint and the maximum drying time.\r\n"
     "\t3. Press STOP to clear the warning, then START.\r\n"},
};

// The IMG entries are one opening movement, in order: 0, 0.3, 0.65 and 1.0 give leaf angles of 0,
// 24, 52 and 80 degrees. The warning picture for the door shows the same view as the last of them.
std::vector<Picture> pictures()
{
    return {
        {"NID_01_WARNING_ID_01.bmp", networkFailed},
        {"NID_02_WARNING_ID_01.bmp", fanOverload},
        {"NID_02_WARNING_ID_05.bmp", grainOverheat},
        {"NID_14_WARNING_ID_01.bmp", unloadOverload},
        {"NID_14_WARNING_ID_05.bmp", [](QPainter& p) { door(p, 1.0); }},
        {"NID_15_WARNING_ID_02.bmp", dryingTime},
        {"IMG_0141.bmp", [](QPainter& p) { door(p, 0.0); }},
        {"IMG_0142.bmp", [](QPainter& p) { door(p, 0.3); }},
        {"IMG_0143.bmp", [](QPainter& p) { door(p, 0.65); }},
        {"IMG_0144.bmp", [](QPainter& p) { door(p, 1.0); }},
    };
}

}  // namespace

std::vector<std::string> writeHelpFiles(const std::filesystem::path& folder)
{
    std::error_code ec;
    // A failure is not looked at here: a folder that could not be made shows itself when the first
    // picture cannot be saved.
    std::filesystem::create_directories(folder, ec);
    std::vector<std::string> written;
    for (const Picture& picture : pictures()) {
        QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
        {
            // The inner block ends the painter before the image is saved, so that all painting is
            // finished by then.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            picture.draw(p);
        }
        // Stops at the first failure; files already written stay in the folder although the result
        // is empty.
        if (!image.save(QString::fromStdString((folder / picture.name).string()), "BMP")) return {};
        written.emplace_back(picture.name);
    }
    for (const Text& text : kTexts) {
        QFile file(QString::fromStdString((folder / text.name).string()));
        // write() takes the text up to its terminating zero, so a body cannot hold a zero byte.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.body) < 0) return {};
        written.emplace_back(text.name);
    }
    return written;
}

}  // namespace pelarin::helpart
