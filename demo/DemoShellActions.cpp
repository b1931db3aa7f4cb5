// The actions the application shell sends beside the catalog's: a random
// comic for "Surprise me".
#include "demo/DemoReplies.h"
#include "demo/DemoService.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace ludora::demo {

namespace {

HttpReply randomComic(ActionContext& ctx) {
    const QList<DemoComic>& comics = ctx.service.catalog().comics();
    if (comics.isEmpty())
        return replies::notFound(u"No comics yet."_s);
    const auto index = QRandomGenerator::global()->bounded(qsizetype(comics.size()));
    return HttpReply::json({{u"comic"_s, replies::comic(ctx.service, comics.at(index))}});
}

} // namespace

void registerShellActions(DemoService& service) {
    service.addAction(u"random"_s, randomComic);
}

} // namespace ludora::demo
