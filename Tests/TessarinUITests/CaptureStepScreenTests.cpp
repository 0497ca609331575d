/*
 * Runs the capture step end to end against a phone driver on a loopback socket, with a real model,
 * library and catalogue behind it. The flow runs in order: the model starts listening, the driver
 * connects and pairs, facts and files cross the link, and the tests read the result from model
 * state, catalogue rows and widgets. What crosses the link arrives asynchronously, so each such
 * step is followed by a wait on the state it should change. The two tests share one set of
 * helpers. The first follows a single photograph into the catalogue, the second fills the screen
 * and saves pictures of it.
 */
#include "../TessarinCatalogTests/Capture/PhoneDriver.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCore/Capture/CaptureProtocol/PhoneMessages.h"
#include "TessarinUI/Capture/CaptureCameraColumn.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Capture/CaptureStrip.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Capture/FactEditorSheet.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/KeyMonitor.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTcpSocket>

using namespace tessarin;

namespace {

// Encodes in memory. QBuffer writes straight into bytes, and the format has to be named because
// there is no file name to take it from.
QByteArray jpegBytes(const QImage& picture, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", quality);
    return bytes;
}

// A sherd on a grey card under soft light, with a small grey scale beside it: what the phone sees.
QImage drawnScene(int width, int height, QColor body, int seed) {
    QImage scene(width, height, QImage::Format_RGB32);
    QPainter painter(&scene);
    painter.setRenderHint(QPainter::Antialiasing);
    // A new QImage starts with undefined pixels, so this gradient has to fill the whole rectangle
    // first. Beyond its radius it goes on in the last colour.
    QRadialGradient light(QPointF(width * 0.45, height * 0.4), width * 0.8);
    light.setColorAt(0, QColor(206, 204, 198));
    light.setColorAt(1, QColor(150, 148, 144));
    painter.fillRect(scene.rect(), light);
    QPainterPath sherd;
    const QPointF c(width * 0.5, height * 0.5);
    // All sherd points scale with r, taken from the shorter side so the shape fits either way. At
    // 1200 x 900, r is 288 and the centre is (600, 450). The lowest control point is then at 450 +
    // 0.95 * 288, about 724, clear of the grey scale that starts at 0.86 * 900 = 774.
    const double r = std::min(width, height) * 0.32;
    sherd.moveTo(c + QPointF(-r, -r * 0.35));
    // The seed lifts the top curve's first control point by 5 % of r per unit, so scenes with
    // different seeds differ in outline as well as in colour.
    sherd.cubicTo(c + QPointF(-r * 0.6, -r * (1.0 + seed * 0.05)), c + QPointF(r * 0.5, -r * 0.95),
                  c + QPointF(r * 0.95, -r * 0.2));
    sherd.lineTo(c + QPointF(r * 0.7, r * 0.75));
    sherd.cubicTo(c + QPointF(r * 0.2, r * 0.95), c + QPointF(-r * 0.5, r * 0.8),
                  c + QPointF(-r * 0.9, r * 0.3));
    sherd.closeSubpath();
    painter.setPen(Qt::NoPen);
    // The shadow is the same path moved by (6, 8). It is painted before the glaze, which then
    // covers all but its edge.
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawPath(sherd.translated(6, 8));
    QLinearGradient glaze(c - QPointF(r, r), c + QPointF(r, r));
    glaze.setColorAt(0, body.lighter(125));
    glaze.setColorAt(1, body.darker(120));
    painter.setBrush(glaze);
    painter.drawPath(sherd);
    // The outline pen was switched off for the filled paths. Without a new pen the two lines
    // across the sherd would not be drawn.
    painter.setPen(QPen(body.darker(160), 2));
    painter.drawLine(c + QPointF(-r * 0.5, -r * 0.1), c + QPointF(r * 0.4, r * 0.05));
    painter.drawLine(c + QPointF(-r * 0.45, r * 0.15), c + QPointF(r * 0.35, r * 0.3));
    // A grey scale of six steps along the foot.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(
            QRectF(width * 0.08 + i * width * 0.035, height * 0.86, width * 0.035, height * 0.06),
            QColor::fromHsv(0, 0, 30 + i * 42));
    return scene;
}

} // namespace

// Holds both ends of the link for one test. Members are initialised in the order they are
// declared, so root has to stand above library, which opens it.
class CaptureStepFlow : public ::testing::Test, protected test::WindowFixture {
protected:
    QString root = pinnedLibrary();
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(root, false);
    // Each end has its own key store, so what a test finds in desktopKeys was put there by the
    // desktop side. The test keeps a share of both stores and can look into them while the model
    // runs.
    std::shared_ptr<MemoryCaptureKeyStore> desktopKeys = std::make_shared<MemoryCaptureKeyStore>();
    std::shared_ptr<MemoryCaptureKeyStore> phoneKeys = std::make_shared<MemoryCaptureKeyStore>();
    std::unique_ptr<AppModel> model;
    std::unique_ptr<QTcpSocket> socket;

    CaptureModel& capture() { return model->part<CaptureModel>(); }
    // Called afresh inside each wait, so that a poll sees the current link state and not an
    // earlier copy.
    const Capture::State& link() { return capture().capture().captureState; }

    // Brings the model to the point where a phone can connect. The helpers that use ASSERT return
    // void because those macros need it; connectPhone returns a value and so uses EXPECT.
    void startModel() {
        model = makeAppModel(library, *defaults);
        ASSERT_TRUE(model->part<SortModel>().reloaded());
        // The key store is put in place before capture starts, so the pairing made later lands
        // where the test can read it.
        capture().setCaptureKeys(desktopKeys);
        CaptureModel::Endpoints endpoints;
        endpoints.address = QHostAddress::LocalHost;
        endpoints.cablePath = std::nullopt;
        endpoints.folder = [this] { return folder.filePath("captures"); };
        capture().startCapture(endpoints);
        // The port is not known until the listener is up, and connectPhone dereferences it.
        // Returning earlier would leave it without a value.
        ASSERT_TRUE(test::waitUntil([&] { return link().running && link().port; }));
    }

    // The reference phone end pairs through the model: the code, the approval, the paired link.
    void pairPhone(test::PhoneDriver& phone) {
        // The steps depend on each other: key agreement gives both ends a code, the phone sends
        // that code back, and the desktop then waits for a person's approval before it answers.
        ASSERT_TRUE(phone.agree());
        ASSERT_TRUE(test::waitUntil([&] { return link().code.has_value(); }));
        // The code is not sent before this point by the test; the two ends have to arrive at the
        // same one.
        EXPECT_EQ(link().code, phone.end().code());
        phone.sendMessage(HelloMessage(CaptureProtocol::version, phone.end().deviceId(), "Field phone",
                                       QStringLiteral("iPhone 15 Pro"), std::nullopt)
                              .toJson());
        phone.sendMessage(PairMessage(*phone.end().code()).toJson());
        ASSERT_TRUE(test::waitUntil([&] { return link().awaitingApproval.has_value(); }));
        capture().allowPhone();
        // nextMessage takes messages in the order they came: Paired first, then Config. Both have
        // to be read here, or a later test step expecting the shutter message would get one of
        // these instead.
        const auto paired = phone.nextMessage();
        ASSERT_TRUE(paired && std::holds_alternative<DesktopMessage::Paired>(*paired));
        const auto config = phone.nextMessage();
        ASSERT_TRUE(config && std::holds_alternative<DesktopMessage::Config>(*config));
        ASSERT_TRUE(test::waitUntil([&] { return link().device.has_value(); }));
    }

    // The size given here, 4032 x 3024, comes back in the first test as part of the key for the
    // measured file size.
    void sendFacts(test::PhoneDriver& phone) {
        FactsMessage facts;
        facts.lens = "Main 24 mm";
        facts.minimumFocusMm = 200;
        facts.aperture = 1.78f;
        facts.shutter = "1/125";
        facts.iso = 64;
        facts.kelvin = 5600;
        facts.width = 4032;
        facts.height = 3024;
        facts.bitDepth = 12;
        facts.locked = true;
        facts.focusHeld = true;
        facts.sharp = true;
        facts.lenses = std::vector<QString>{"Main 24 mm", "Ultra Wide 13 mm"};
        phone.sendMessage(facts.toJson());
        ASSERT_TRUE(test::waitUntil([&] { return link().facts.has_value(); }));
    }

    // Announces the file with its name and exact length, then sends all bytes as one chunk. The
    // announcement has to come first, since the chunk itself carries no name. It says JPEG
    // whatever the name ends in, which matches the bytes the tests make.
    void sendPhotograph(test::PhoneDriver& phone, const QString& name, const QByteArray& bytes) {
        phone.sendMessage(FileMessage(name, bytes.size(), CaptureFormat::jpeg, CaptureAspect::fourThree,
                                      std::nullopt, QStringLiteral("2026-12-17T09:00:00.000Z"), false,
                                      std::nullopt)
                              .toJson());
        phone.sendSealed(FrameKind::fileChunk, bytes);
    }

    // The driver gets a bare pointer to a socket the fixture owns, so it must not be used after
    // TearDown. A second call would replace the socket under an earlier driver, which leaves room
    // for one phone at a time.
    test::PhoneDriver connectPhone() {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, *link().port);
        EXPECT_TRUE(socket->waitForConnected(5000));
        return test::PhoneDriver(socket.get(), "PHONE-UI", phoneKeys);
    }

    // Hangs up the phone's end while the model still exists, then drops the model. Doing it here
    // means the model goes while the rest of the fixture, which its folder callback captures, is
    // still whole.
    void TearDown() override {
        socket.reset();
        model.reset();
    }
};

TEST_F(CaptureStepFlow, APairedPhoneShootsAndItsPhotographsReachTheStripAndTheCatalogue) {
    startModel();
    test::PhoneDriver phone = connectPhone();
    pairPhone(phone);
    EXPECT_EQ(desktopKeys->pairings().size(), 1u);
    sendFacts(phone);

    // Space in the capture step is the shutter; it goes to the phone and the stage follows the answer.
    const QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, " ");
    const QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    // The same key press is tried before and after the step changes, so the step alone decides
    // whether Space is taken.
    EXPECT_FALSE(KeyMonitor::handle(space, *model)); // not in the capture step
    model->part<WindowState>().setStep(Step::capture);
    EXPECT_FALSE(KeyMonitor::handle(shifted, *model));
    EXPECT_TRUE(KeyMonitor::handle(space, *model));
    // The stage becomes asked at once, within the key handling. The move to arriving needs the
    // link and is waited for below.
    EXPECT_EQ(capture().capture().captureStage, CaptureStage::asked);
    const auto shutter = phone.nextMessage();
    ASSERT_TRUE(shutter && std::holds_alternative<DesktopMessage::Shutter>(*shutter));
    ASSERT_TRUE(test::waitUntil([&] { return capture().capture().captureStage == CaptureStage::arriving; }));

    // A camera control from a fact row reaches the phone as a control message.
    capture().cameraControl([] {
        ControlMessage message;
        message.lockExposure = false;
        return message;
    }());
    const auto control = phone.nextMessage();
    ASSERT_TRUE(control && std::holds_alternative<DesktopMessage::Control>(*control));

    // The encoded bytes are kept so that their length can be compared with the one the arrival
    // reports.
    const QByteArray first = jpegBytes(drawnScene(1200, 900, QColor("#A0522D"), 1));
    sendPhotograph(phone, "IMG_0101.JPG", first);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto& arrivals = capture().capture().captureArrivals;
        return !arrivals.empty() && arrivals.front().state == CaptureArrival::State::imported;
    }));
    // A copy, so the checks below do not depend on what later happens to the list.
    const CaptureArrival arrival = capture().capture().captureArrivals.front();
    EXPECT_EQ(arrival.filename, "IMG_0101.JPG");
    EXPECT_EQ(arrival.bytes, first.size());
    ASSERT_TRUE(arrival.objectID);
    EXPECT_EQ(capture().capture().captureStage, CaptureStage::idle);
    ASSERT_FALSE(capture().capture().captureStrip.empty());
    EXPECT_EQ(capture().capture().captureStrip.front().id, *arrival.objectID);
    // Reads the row directly from the database. The model could show the right name without the
    // catalogue ever having stored it.
    EXPECT_EQ(library->catalog().writer().read([&](Connection& db) {
        return db.fetchValue("SELECT filename FROM objects WHERE id = ?", {*arrival.objectID}).toText();
    }),
              "IMG_0101.JPG");
    // The measured size of this kind of file now stands in the facts.
    EXPECT_EQ(capture().capture().captureObservedBytes.count("raw-4032x3024"), 1u);

    // Unpairing from the desktop forgets the phone's key and drops the link.
    capture().unpairPhone();
    // The key store is checked only after the device has gone from the link state.
    ASSERT_TRUE(test::waitUntil([&] { return !link().device.has_value(); }));
    EXPECT_TRUE(desktopKeys->pairings().empty());
}

TEST_F(CaptureStepFlow, TheCaptureStepWithAPairedPhoneAndArrivedPhotographs) {
    // Pictures and folder go into the catalogue before the model is built, so its first reload
    // finds them. The folder is then chosen as the sitting's destination, and its name is expected
    // again in the sitting column and the strip caption.
    const std::vector<qint64> earlier = test::addObjects(root, {"sherd-rim-04.jpg", "lamp-fragment.jpg"});
    createFolder(library->catalog(), "Trench 4 finds", std::nullopt);
    startModel();
    model->part<WindowState>().setStep(Step::capture);
    const auto folders = model->part<SortModel>().grid().folders;
    ASSERT_FALSE(folders.empty());
    capture().setCaptureFolderID(folders.front().id);
    capture().setCaptureFormat(CaptureFormat::heif);
    capture().setCaptureAspect(CaptureAspect::fourThree);
    capture().setCaptureAids({true, true, false});

    test::PhoneDriver phone = connectPhone();
    pairPhone(phone);
    sendFacts(phone);
    phone.sendMessage(StatusMessage(QStringLiteral("Ready"), false, 0, std::nullopt).toJson());

    const QColor bodies[] = {QColor("#A0522D"), QColor("#7A6A58"), QColor("#B5651D"), QColor("#5F7F6A")};
    // Sends IMG_201 to IMG_204, with i as the seed so that no two pictures are alike.
    for (int i = 0; i < 4; ++i) {
        sendPhotograph(phone, QString("IMG_%1.HEIC").arg(201 + i),
                       jpegBytes(drawnScene(1200, 900, bodies[i], i)));
        // Each file has to be dealt with before the next is sent. The count is tested first, so
        // that front() is the new arrival and not the one before it.
        ASSERT_TRUE(test::waitUntil([&] {
            const auto& arrivals = capture().capture().captureArrivals;
            return arrivals.size() == std::size_t(i + 1) &&
                   arrivals.front().state != CaptureArrival::State::received;
        }));
    }
    // One file the catalogue could not take: a failure tile.
    capture().handleCapture(
        Capture::Events::Received{"IMG_0205.HEIC", {}, false, 3100000, 1400, Capture::Transport::network});
    capture().handleCapture(Capture::Events::Imported{"IMG_0205.HEIC", false,
                                                      QString("The file is not a picture."), std::nullopt});

    phone.sendSealed(FrameKind::preview, jpegBytes(drawnScene(960, 720, QColor("#9C5B3B"), 2), 80));
    ASSERT_TRUE(test::waitUntil([&] { return capture().capture().capturePreview.has_value(); }));
    // The aid layer and the exposure follow from the preview and may come later than it. Waiting
    // for each keeps the screenshot from being taken without them.
    ASSERT_TRUE(test::waitUntil([&] { return capture().capture().captureAidLayer.has_value(); }));
    ASSERT_TRUE(test::waitUntil([&] { return capture().capture().captureExposure.has_value(); }));

    ViewEnv env;
    env.isSnapshot = true;
    ContentView content(*model, env);
    content.resize(1440, 900);
    content.show();
    test::settle(200);
    auto* view = dynamic_cast<CaptureView*>(content.stepView());
    ASSERT_NE(view, nullptr);

    // What a person sees: the phone, its facts, the sitting's choices, the strip.
    auto texts = [](QWidget* root) {
        QStringList all;
        // Visibility is judged relative to root, so a label hidden on purpose is left out even
        // though it still exists. The check for the viewfinder's waiting text relies on this.
        for (QLabel* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root))
                all << label->text();
        return all.join('\n');
    };
    const QString camera = texts(view->cameraColumn());
    EXPECT_TRUE(camera.contains("Field phone"));
    EXPECT_TRUE(camera.contains("iPhone 15 Pro · Wi-Fi"));
    EXPECT_FALSE(camera.contains("Waiting for the viewfinder…"));
    const QString sitting = texts(view->sittingColumn());
    EXPECT_TRUE(sitting.contains("This sitting"));
    EXPECT_EQ(view->sittingColumn()->saveToTitle(), folders.front().name);
    EXPECT_TRUE(view->sittingColumn()->shutterButton()->isEnabled());
    EXPECT_EQ(view->sittingColumn()->footnote(), "Space");
    EXPECT_EQ(view->strip()->caption(), "Newest first · " + folders.front().name);
    // Five files were handled and one of them failed, so exactly one tile is expected.
    EXPECT_EQ(view->strip()->findChildren<QWidget*>("failureTile").size(), 1);
    // The counterpart of the check made while the editor is open, where the same call has to give
    // false.
    EXPECT_TRUE(CaptureView::spaceShoots(*model));
    EXPECT_TRUE(content.header() != nullptr);

    const QImage screen = content.grab().toImage();
    ASSERT_TRUE(screen.save(test::outputDir("screens") + "/capture-step.png"));

    // A fact row opens its editor in the lightbox; Space is then kept from shooting.
    for (QAbstractButton* row : view->cameraColumn()->findChildren<QAbstractButton*>())
        if (row->accessibleName() == "ISO") {
            // The loop ends after the click, because opening the editor changes the view and the
            // list of rows was taken before that.
            row->click();
            break;
        }
    ASSERT_TRUE(capture().capture().captureEditing);
    test::settle(50);
    ASSERT_NE(content.lightbox(), nullptr);
    EXPECT_NE(dynamic_cast<FactEditorSheet*>(content.lightbox()->content()), nullptr);
    EXPECT_FALSE(CaptureView::spaceShoots(*model));
    content.grab().toImage().save(test::outputDir("screens") + "/capture-fact-editor.png");
    content.closeLightbox();
    test::settle(50);
    // Closing the lightbox from the window also has to clear the model's open edit, or the model
    // would still count as editing and Space would stay blocked.
    EXPECT_FALSE(capture().capture().captureEditing);

    // As the window shows it live: the columns scroll instead of being cut off.
    ContentView live(*model, ViewEnv{});
    // Another window on the same model, smaller than the first (1280 x 720 against 1440 x 900), so
    // the columns have less height to fit in.
    live.resize(1280, 720);
    live.show();
    test::settle(200);
    ASSERT_TRUE(live.grab().toImage().save(test::outputDir("screens") + "/capture-step-live.png"));

    // In the dark theme.
    ViewEnv darkEnv;
    darkEnv.theme = &Theme::dark();
    darkEnv.isSnapshot = true;
    ContentView dark(*model, darkEnv);
    dark.resize(1280, 720);
    dark.show();
    test::settle(200);
    ASSERT_TRUE(dark.grab().toImage().save(test::outputDir("screens") + "/capture-step-dark.png"));
    (void)earlier;
}
