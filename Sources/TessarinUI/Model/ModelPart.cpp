/*
 * Parents each part to the application model and passes its changes on to the shared publisher.
 */
#include "TessarinUI/Model/ModelPart.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Publisher.h"

namespace tessarin {

ModelPart::ModelPart(AppModel& model) : QObject(&model), model_(model) {}

void ModelPart::touch() {
    model_.publisher().touch();
}

} // namespace tessarin
