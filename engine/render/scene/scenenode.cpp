// The base, pass, object and model nodes.
#include "engine/render/scene/scenenode.h"

#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shape/shape.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/xml/scenexml.h"
#include "engine/render/device/devicesettings.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/shapetex/texturepages.h"
#include "engine/render/world/assetpath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace GWLAB {

float g_netMipBias = -0.1f;

namespace {

void CopyText(char* out, std::size_t size, char const* text)
{
    std::snprintf(out, size, "%s", text ? text : "");
}

SceneParameter* NewParameter(SceneObjectNode* object, SceneXmlElement const* element)
{
    auto* p = new SceneParameter;
    p->variable = object->IntVariable(element, "variable");
    return p;
}

// The elements of a parameters child, each a parameter bound by its
// variable attribute.
void ReadParameters(SceneObjectNode* object, SceneXmlElement* parent, std::vector<SceneParameter*>& out)
{
    SceneXmlElement* params = parent ? parent->Child("parameters") : nullptr;
    for (SceneXmlElement* e = params ? params->FirstChild() : nullptr; e; e = e->NextSibling())
        out.push_back(NewParameter(object, e));
}

int ReadAddress(char const* text, int def)
{
    if (!text)
        return def;
    if (!std::strcmp(text, "Wrap"))
        return 1;
    if (!std::strcmp(text, "Mirror"))
        return 2;
    if (!std::strcmp(text, "Clamp"))
        return 3;
    return def;
}

int ReadFilter(char const* text, int def)
{
    if (!text)
        return def;
    if (!std::strcmp(text, "Point"))
        return 1;
    if (!std::strcmp(text, "Linear"))
        return 2;
    if (!std::strcmp(text, "Anisotropic"))
        return 3;
    return def;
}

void DeleteAll(std::vector<SceneParameter*>& v)
{
    for (SceneParameter* p : v)
        delete p;
    v.clear();
}

}  // namespace

bool SceneNode::IsVisible() const
{
    if (parent && !parent->enabled)
        return false;
    return enabled != 0;
}

PassNode::PassNode(int index)
{
    std::snprintf(m_name, sizeof m_name, "P%02d", index);
    name = m_name;
}

void PassNode::Render()
{
    if (!enabled)
        return;
    for (SceneNode* n : nodes)
        if (n->IsVisible())
            n->Render();
}

std::uint32_t MakeSortWord(int drawLayer, int sortLayer, int sortKey)
{
    return std::uint32_t(drawLayer & 0xFF) << 16 | std::uint32_t(sortLayer & 0xFF) << 8 | std::uint32_t(sortKey & 0xFF);
}

std::uint32_t ReadSortWord(SceneXmlElement const* element)
{
    int draw = DrawLayerOf(element->Attribute("drawlayer"));
    int sort = SortLayerOf(element->Attribute("sortlayer"));
    char const* key = element->Attribute("sortkey");
    return MakeSortWord(draw < 0 ? 0 : draw, sort < 0 ? 0 : sort, key ? std::atoi(key) : 0);
}

// ---------------------------------------------------------------- objects

SceneObjectNode::SceneObjectNode(char const* typeName)
{
    CopyText(nameBuffer, sizeof nameBuffer, typeName);
    name = nameBuffer;
}

SceneObjectNode::~SceneObjectNode()
{
    Unload();
}

void SceneObjectNode::ResetLodSelections()
{
    for (LodSet& s : lodSets)
        s.selected = -1;
}

WV_Var SceneObjectNode::FindVariable(SceneXmlElement const* element, char const* attribute)
{
    char const* text = element ? element->Attribute(attribute) : nullptr;
    return WV_findWorldVariable(text);
}

std::int32_t const* SceneObjectNode::IntVariable(SceneXmlElement const* element, char const* attribute)
{
    WV_Var const v = FindVariable(element, attribute);
    if (!v.address)
        return &g_sceneMinusOne;
    return static_cast<std::int32_t const*>(v.address);
}

void SceneObjectNode::LoadCommon(SceneXmlElement* element)
{
    CopyText(memclass, sizeof memclass, element->Attribute("memclass"));
    // "SGSM::" and at most nine characters of the memclass (from its second
    // character on): a longer one is cut to fit the 15-character tag.
    std::snprintf(allocTag, sizeof allocTag, "SGSM::%s", memclass[0] ? memclass + 1 : "none");
    sortWord = ReadSortWord(element);
    active = 0;
    SceneXmlElement* sphere = element->Child("bound_sphere");
    hasBoundSphere = sphere ? 1 : 0;
    if (sphere) {
        boundCentre[0] = sphere->AttributeFloat("x", 0.0f);
        boundCentre[1] = sphere->AttributeFloat("y", 0.0f);
        boundCentre[2] = sphere->AttributeFloat("z", 0.0f);
        boundRadius = sphere->AttributeFloat("radius", 0.0f);
    }
}

void SceneObjectNode::ReadTexObjs(SceneXmlElement* element)
{
    SceneXmlElement* list = element->Child("texobjs");
    for (SceneXmlElement* t = list ? list->FirstChild() : nullptr; t; t = t->NextSibling()) {
        auto* obj = new SceneTexObj;
        CopyText(obj->name, sizeof obj->name, t->Attribute("name"));
        SceneXmlElement* textures = t->Child("textures");
        for (SceneXmlElement* x = textures ? textures->FirstChild() : nullptr; x; x = x->NextSibling()) {
            auto* tex = new SceneTexObjTexture;
            CopyText(tex->pattern, sizeof tex->pattern, x->Attribute("name"));
            ReadParameters(this, x, tex->params);
            obj->textures.push_back(tex);
        }
        texObjs.push_back(obj);
    }
}

void SceneObjectNode::LoadContents(SceneXmlElement* element, SceneGraph* scene)
{
    if (!IsActive())
        return;
    ReadTexObjs(element);
    SceneXmlElement* models = element->Child("models");
    for (SceneXmlElement* m = models ? models->FirstChild() : nullptr; m; m = m->NextSibling()) {
        auto* child = new SceneModelNode;
        child->parent = this;
        NodeRegistry().push_back(child);
        children.push_back(child);
        child->Load(m);
        if (scene)
            scene->passCandidates.push_back(child);
    }
    RefreshTexObjs(this, true);
}

void SceneObjectNode::Load(SceneXmlElement* element, SceneGraph* scene)
{
    LoadCommon(element);
    Register();
    LoadContents(element, scene);
}

void SceneObjectNode::Register()
{
    renderItem = SGR_allocObject(name);
    if (renderItem) {
        renderItem->owner = this;
        if (hasBoundSphere)
            renderItem->SetBound(boundCentre, boundRadius);
    }
    SetActive(1);
    enabled = 1;
}

void SceneObjectNode::Unload()
{
    for (SceneTexObj* t : texObjs) {
        for (SceneTexObjTexture* x : t->textures) {
            DeleteAll(x->params);
            delete x;
        }
        delete t;
    }
    texObjs.clear();
    for (DATAFILE_SLOT* s : keptBlocks)
        DATAFILE_release(&DATAFILE_manager(), s);
    keptBlocks.clear();
}

void SceneObjectNode::Refresh()
{
    if (!IsActive())
        return;
    RefreshTexObjs(this, false);
    bool reloaded = false;
    for (SceneModelNode* c : children)
        if (c->IsActive() && c->ModelRefresh())
            reloaded = true;
    if (reloaded)
        OnModelsReloaded();
}

void SceneObjectNode::ApplyEnables(bool force)
{
    for (SceneModelNode* c : children)
        c->ApplyModelEnables(force);
}

int FindLodRange(SceneObjectNode const* node, int set, float nearValue, float farValue)
{
    if (!node || set < 0 || set >= kLodSets)
        return -1;
    auto const& ranges = node->lodSets[set].ranges;
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i]->nearSize == nearValue && ranges[i]->farSize == farValue)
            return int(i);
    return -1;
}

int SelectedLod(SceneObjectNode const* node, int set)
{
    if (!node || set < 0 || set >= kLodSets || node->lodSets[set].ranges.empty())
        return -1;
    return node->lodSets[set].selected;
}

// ----------------------------------------------------------- texture objects

namespace {

// Page sets by the handle the render items list (1 on).
std::vector<GWGL::PageSet*>& PageHandles()
{
    static std::vector<GWGL::PageSet*> sets;
    return sets;
}

}  // namespace

void RefreshTexObjs(SceneObjectNode* node, bool force)
{
    DATAFILE_MANAGER* files = &DATAFILE_manager();
    for (SceneTexObj* obj : node->texObjs) {
        std::size_t const n = obj->textures.size();
        std::vector<bool> dirty(n, false);
        bool any = false;
        for (std::size_t i = 0; i < n; ++i) {
            SceneTexObjTexture* t = obj->textures[i];
            dirty[i] = force || ParametersChanged(t->params);
            if (std::strncmp(t->pattern, "t75__", 5) == 0 && t->params.size() == 3 &&
                IsViewerDecorationChanged(node->renderItem, dirty[i]))
                t->params[0]->last = -1;
            any = any || dirty[i];
        }
        if (!any)
            continue;
        std::vector<DATAFILE_SLOT*> blocks(n, nullptr);
        std::vector<LoadedKitShape> kits;
        for (std::size_t i = 0; i < n; ++i) {
            if (!dirty[i])
                continue;
            SceneTexObjTexture* t = obj->textures[i];
            char name[1024];
            FormatPattern(t->params, t->pattern, sizeof name, name);
            char const* resolved = name[0] ? DATAFILE_resolvePath(files, name) : nullptr;
            if (!resolved)
                continue;
            DATAFILE_SLOT* slot = DATAFILE_load(resolved, files, node->allocTag, 0x400 | (t->params.empty() ? 0 : 0x100));
            if (slot && slot->size == 1 && static_cast<std::uint8_t const*>(slot->data)[0] == 0) {
                DATAFILE_release(files, slot);
                slot = nullptr;
            }
            blocks[i] = slot;
            if (slot && std::strncmp(t->pattern, "t75__", 5) == 0)
                kits.push_back({t->pattern, static_cast<SHAPE*>(slot->data), std::size_t(slot->size),
                                int(t->params.size()), t->params.empty() ? 0 : *t->params[0]->variable});
        }
        if (!kits.empty())
            ApplyKitDecorations(kits.data(), int(kits.size()), node->renderItem);
        std::vector<SHAPE*> shapes(n, nullptr);
        for (std::size_t i = 0; i < n; ++i)
            if (blocks[i] && SHAPE_checkfsh(blocks[i]->data, std::size_t(blocks[i]->size)))
                shapes[i] = static_cast<SHAPE*>(blocks[i]->data);
        auto const owner = reinterpret_cast<std::uintptr_t>(node);
        if (force || !obj->pageSet) {
            GWGL::PageSet* set = GWGL::CreatePageSet(obj->name, owner, int(n), shapes.data());
            obj->pageSet = set;
            if (set) {
                PageHandles().push_back(set);
                obj->page = int(PageHandles().size());
            }
        } else {
            GWGL::BuildPages(owner, int(n), shapes.data(), true, static_cast<GWGL::PageSet*>(obj->pageSet));
        }
        if (obj->page && node->renderItem && !node->renderItem->AppendPageIfAbsent(obj->page))
            PRINT_printf(PRINT_GRAPHICS, "GWLAB: %s holds %d texture pages; one more is left out\n", node->name,
                         kRenderItemPages);
        for (std::size_t i = 0; i < n; ++i) {
            SceneTexObjTexture* t = obj->textures[i];
            SnapshotParameters(t->params);
            if (!blocks[i])
                continue;
            if (t->params.empty())
                node->keptBlocks.push_back(blocks[i]);
            else
                DATAFILE_release(files, blocks[i]);
        }
    }
}

// ------------------------------------------------------------------ models

SceneModelNode::~SceneModelNode()
{
    DeleteAll(nameParams);
    for (ModelTextureBinding* b : textures) {
        DeleteAll(b->params);
        delete b;
    }
    for (auto* g : groupParams) {
        DeleteAll(*g);
        delete g;
    }
    for (TextureAnimation* a : animations)
        delete a;
    for (GeoEnable* g : geoEnables)
        delete g;
    delete instance;
}

bool SceneModelNode::IsVisible() const
{
    if (parent && !parent->IsVisible())
        return false;
    return enabled != 0;
}

bool SceneModelNode::IsSelectedLod() const
{
    SceneObjectNode const* o = Object();
    if (!o || lodset < 0 || lodset >= kLodSets)
        return false;
    LodSet const& s = o->lodSets[lodset];
    return s.selected >= 0 && s.selected < int(s.ranges.size()) && s.ranges[std::size_t(s.selected)] == &range;
}

void SceneModelNode::Render()
{
    SceneObjectNode* o = Object();
    if (!o || !enabled || !instance || !IsSelectedLod())
        return;
    SceneRenderItem* item = o->renderItem;
    bool const net = item && std::strstr(item->shortName, "Net_");
    if (net)
        GWGL::SetMipLodBiasOverride(g_netMipBias);
    SGR_setModelConstants(this, item, instance);
    if (net)
        GWGL::SetMipLodBiasOverride(0.0f);
}

void SceneModelNode::Load(SceneXmlElement* element)
{
    SceneObjectNode* o = Object();
    CopyText(nameBuffer, sizeof nameBuffer, element->Attribute("name"));
    sortWord = ReadSortWord(element);
    condition = element->AttributeInt("condition", 0);
    WV_Var const nv = o->FindVariable(element, "near");
    WV_Var const fv = o->FindVariable(element, "far");
    nearVar = nv.address && nv.kind == WV_VarKind::Float ? static_cast<float const*>(nv.address) : &g_sceneMinusOneFloat;
    farVar = fv.address && fv.kind == WV_VarKind::Float ? static_cast<float const*>(fv.address) : &g_sceneMinusOneFloat;
    lodset = element->AttributeInt("lodset", 0);
    if (lodset < 0 || lodset >= kLodSets) {
        PRINT_printf(PRINT_GRAPHICS, "GWLAB: %s: lodset %d is outside 0 to 9; set 0\n", nameBuffer, lodset);
        lodset = 0;
    }
    if (SceneXmlElement* mm = element->Child("model_matrix"))
        modelMatrix = o->GetMatrix(mm->Attribute("var"));
    if (SceneXmlElement* d = element->Child("default"))
        CopyText(defaultName, sizeof defaultName, d->Attribute("name"));
    modelEnable = nullptr;
    if (SceneXmlElement* e = element->Child("model_enable"))
        modelEnable = o->IntVariable(e, "variable");
    if (SceneXmlElement* s = element->Child("shadow_colour")) {
        WV_Var const v = o->FindVariable(s, "variable");
        shadowColour = static_cast<float const*>(v.address);
    }
    ReadParameters(o, element, nameParams);
    // Texture groups: the first "textures" child and every later element up
    // to the first texture animation.
    bool inGroups = false;
    for (SceneXmlElement* g = element->FirstChild(); g; g = g->NextSibling()) {
        if (!std::strcmp(g->Name(), "texture_animation"))
            break;
        if (!inGroups && std::strcmp(g->Name(), "textures") != 0)
            continue;
        inGroups = true;
        if (!std::strcmp(g->Name(), "model_geo_enables") || !std::strcmp(g->Name(), "parameters"))
            continue;
        auto* pathParams = new std::vector<SceneParameter*>;
        ReadParameters(o, g, *pathParams);
        groupParams.push_back(pathParams);
        char const* path = g->Attribute("path");
        bool inTextures = false;
        for (SceneXmlElement* t = g->FirstChild(); t; t = t->NextSibling()) {
            if (!inTextures && std::strcmp(t->Name(), "texture") != 0)
                continue;
            inTextures = true;
            auto* b = new ModelTextureBinding;
            CopyText(b->namePattern, sizeof b->namePattern, t->Attribute("name"));
            CopyText(b->shape, sizeof b->shape, t->Attribute("shape"));
            CopyText(b->material, sizeof b->material, t->Attribute("material"));
            CopyText(b->pathPattern, sizeof b->pathPattern, path);
            b->pathParams = pathParams;
            b->condition = t->AttributeInt("condition", 0);
            b->slot = t->AttributeInt("slot", 0);
            b->mipLevel = t->AttributeInt("miplevel", -1);
            b->addressU = ReadAddress(t->Attribute("addressU"), 1);
            b->addressV = ReadAddress(t->Attribute("addressV"), 1);
            b->addressW = 1;
            int const quality = Settings::Instance().GetIntOr("PCSHADERQUALITY", 0);
            int const aniso = t->AttributeInt("maxAnisotropy", 1);
            b->maxAnisotropy = aniso == -1 ? GWLAB::MaxAnisotropy() : aniso;
            if (quality == 0)
                b->mipBias = t->AttributeInt("mipMapLODBias", 0);
            b->minFilter = ReadFilter(t->Attribute("minFilter"), 2);
            b->magFilter = ReadFilter(t->Attribute("magFilter"), 2);
            if (char const* mf = t->Attribute("mipFilter")) {
                b->mipFilter = !std::strcmp(mf, "Off") ? 0 : ReadFilter(mf, 2);
                if (quality != 0)
                    b->mipFilter = 1;
            }
            if (char const* tt = t->Attribute("texturetype"))
                b->textureType = !std::strcmp(tt, "2d") ? 0 : !std::strcmp(tt, "cube") ? 1 : !std::strcmp(tt, "dynamic") ? 2 : 0;
            ReadParameters(o, t, b->params);
            textures.push_back(b);
        }
    }
    // Texture animations: the first such child and every later element.
    bool inAnimations = false;
    for (SceneXmlElement* a = element->FirstChild(); a; a = a->NextSibling()) {
        if (!inAnimations && std::strcmp(a->Name(), "texture_animation") != 0)
            continue;
        inAnimations = true;
        char const* shape = a->Attribute("shape");
        if (!shape) {
            PRINT_printf(PRINT_GRAPHICS, "GWLAB: %s: a texture animation without a shape is skipped\n", nameBuffer);
            continue;
        }
        auto* anim = new TextureAnimation;
        anim->shape = shape;
        anim->variable = o->IntVariable(a, "variable");
        for (SceneXmlElement* f = a->FirstChild(); f; f = f->NextSibling()) {
            char const* link = f->Attribute("link_to");
            char const* frame = f->Attribute("frameid");
            anim->frames.emplace_back(link ? link : "", frame ? frame : "");
        }
        animations.push_back(anim);
    }
    if (SceneXmlElement* ge = element->Child("model_geo_enables"))
        for (SceneXmlElement* e = ge->FirstChild(); e; e = e->NextSibling()) {
            auto* g = new GeoEnable;
            CopyText(g->geometry, sizeof g->geometry, e->Attribute("geometry"));
            g->variable = o->FindLocalVariable(e->Attribute("name"));
            geoEnables.push_back(g);
        }
    // The first load.
    SnapshotParameters(nameParams);
    for (ModelTextureBinding* b : textures) {
        SnapshotParameters(b->params);
        if (b->pathParams)
            SnapshotParameters(*b->pathParams);
    }
    lastState = o->GetState();
    if (condition != 0 && condition != lastState)
        return;
    char path[1024];
    if (BuildName(path, sizeof path))
        LoadModelInstance(path);
}

bool SceneModelNode::BuildName(char* out, std::size_t size) const
{
    char name[1024];
    if (nameParams.empty()) {
        CopyText(name, sizeof name, nameBuffer);
    } else {
        char pattern[256];
        CopyText(pattern, sizeof pattern, nameBuffer);
        // A head model named "m237" with parameters takes the "m228" files.
        if (std::strncmp(pattern, "m237", 4) == 0)
            std::memcpy(pattern, "m228", 4);
        FormatPattern(nameParams, pattern, sizeof name, name);
    }
    DATAFILE_MANAGER* files = &DATAFILE_manager();
    if (name[0] && DATAFILE_resolvePath(files, name)) {
        CopyText(out, size, name);
        return true;
    }
    if (defaultName[0] && DATAFILE_resolvePath(files, defaultName)) {
        CopyText(out, size, defaultName);
        return true;
    }
    return false;
}

void SceneModelNode::LoadModelInstance(char const* path)
{
    SceneObjectNode* o = Object();
    int const state = o->GetState();
    std::vector<ModelTextureBinding*> chosen;
    for (ModelTextureBinding* b : textures) {
        if (b->condition != 0 && b->condition != state)
            continue;
        char prefix[80] = {};
        if (b->pathPattern[0] && b->pathParams)
            FormatPattern(*b->pathParams, b->pathPattern, sizeof prefix, prefix);
        char formatted[80] = {};
        FormatPattern(b->params, b->namePattern, sizeof formatted, formatted);
        CopyText(b->pathPrefix, sizeof b->pathPrefix, prefix);
        std::snprintf(b->resolvedName, sizeof b->resolvedName, "%s%s", prefix, formatted);
        chosen.push_back(b);
    }
    ModelLoader* loader = GetModelLoader();
    instance = loader ? loader->LoadModelFile(path, &chosen, &animations) : nullptr;
    if (!instance)
        return;
    instance->world = modelMatrix;
    SceneRenderItem* item = o->renderItem;
    if (item && item->boundKind == 0) {
        float centre[3], radius = 0.0f;
        instance->GetBoundingSphere(centre, &radius);
        if (radius > item->radius) {
            std::memcpy(item->centre, centre, sizeof centre);
            item->radius = radius;
        }
    }
    enabled = 1;
    range = LodRange {-1.0f, -1.0f};
    auto& ranges = o->lodSets[lodset].ranges;
    bool registered = false;
    for (LodRange* r : ranges)
        registered = registered || r == &range;
    if (!registered)
        ranges.push_back(&range);
    for (GeoEnable* g : geoEnables)
        g->geo = instance->FindGroup(g->geometry);
    ApplyModelEnables(true);
    range.nearSize = nearLast = *nearVar;
    range.farSize = farLast = *farVar;
}

bool SceneModelNode::AnyBindingChanged() const
{
    for (ModelTextureBinding const* b : textures)
        if (ParametersChanged(b->params) || (b->pathParams && ParametersChanged(*b->pathParams)))
            return true;
    return false;
}

bool SceneModelNode::ModelRefresh()
{
    SceneObjectNode* o = Object();
    int const state = o->GetState();
    if (!ParametersChanged(nameParams) && !AnyBindingChanged() && state == lastState)
        return false;
    SnapshotParameters(nameParams);
    for (ModelTextureBinding* b : textures) {
        SnapshotParameters(b->params);
        if (b->pathParams)
            SnapshotParameters(*b->pathParams);
    }
    lastState = state;
    if (condition != 0 && condition != state) {
        delete instance;
        instance = nullptr;
        return false;
    }
    char path[1024];
    if (!BuildName(path, sizeof path))
        return false;
    delete instance;
    instance = nullptr;
    LoadModelInstance(path);
    return true;
}

void SceneModelNode::ApplyModelEnables(bool force)
{
    if (modelEnable && (force || std::uint8_t(*modelEnable) != std::uint8_t(modelEnableLast))) {
        enabled = std::uint8_t(*modelEnable);
        modelEnableLast = std::uint8_t(*modelEnable);
    }
    for (GeoEnable* g : geoEnables) {
        if (!g->variable || !g->geo)
            continue;
        if (force || *g->variable != g->last) {
            g->geo->draw = *g->variable != 0;
            g->last = *g->variable;
        }
    }
}

}  // namespace GWLAB
