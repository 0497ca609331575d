#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace tessarin {

struct AngleView;

class ModelPart;
class PictureCache;
class Publisher;
class StopFlag;
class TessarinLibrary;
class UserDefaults;

// The one model behind every window of an open library. Main thread only. It owns one part per
// subsystem (`SortModel`, `WindowState`, `MeasureModel`, …), made in its constructor by the
// `PartMaker` that the program's composition gives it, and reached as `part<T>()`. Every part announces its
// own changes through `changed(Field)`; all of them share one publisher, whose `published()` this model
// passes on once per turn of the event loop in which a value really changed.
class AppModel : public QObject {
    Q_OBJECT
public:
    using PartMaker = std::function<std::vector<ModelPart*>(AppModel&)>;

    // Makes the parts, lets each subscribe to the others, then starts them (the first grid read
    // among them); never fails.
    AppModel(std::shared_ptr<TessarinLibrary> library, UserDefaults& defaults, const PartMaker& makeParts,
             QObject* parent = nullptr);
    ~AppModel() override;

    TessarinLibrary& library() const { return *library_; }
    // For background work that must keep the library open until it ends.
    std::shared_ptr<TessarinLibrary> sharedLibrary() const { return library_; }
    PictureCache& pictures() const { return *pictures_; }
    UserDefaults& defaults() const { return defaults_; }
    Publisher& publisher() const { return *publisher_; }
    // One thread at low priority for upkeep of the library nobody waits for (display pictures and
    // profiles made again after a start): the user's work comes first, but upkeep is never starved.
    QThreadPool& upkeep() const { return *upkeep_; }
    // Whether this model has closed: long background work asks it between its stages and ends there,
    // writing nothing, so that neither the close nor the program's exit waits for work nobody wants.
    // The question outlives this model.
    std::function<bool()> closed() const;

    // The views of an object, the object among them; empty when they cannot be read.
    std::vector<AngleView> views(qint64 objectID) const;

    template <typename T> T& part() const { return *static_cast<T*>(find(T::staticMetaObject)); }

signals:
    // Once per turn of the event loop in which any part's value really changed.
    void published();

private:
    ModelPart* find(const QMetaObject& type) const;

    std::shared_ptr<TessarinLibrary> library_;
    UserDefaults& defaults_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<QThreadPool> upkeep_;
    std::shared_ptr<StopFlag> closing_;
    Publisher* publisher_;
    std::vector<ModelPart*> parts_;
};

} // namespace tessarin
