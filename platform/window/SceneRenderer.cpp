/*
 * Turns a frame into GL draws in a fixed order: lights are selected, shadow maps rendered, a
 * target and scale chosen, and then the scene is drawn in an opaque and a blended pass. Both
 * passes share one shader, the mesh and texture caches and a scratch buffer refilled for each
 * batch of generated geometry. The lights picked at the start of Draw serve every later step.
 * FrameTook closes the loop, feeding the frame's time back into the scale of later scenes.
 */
#include "platform/window/SceneRenderer.h"

#include <algorithm>

#include "platform/render/Frustum.h"
#include "platform/window/ContactShadows.h"

namespace pc {

namespace {

// Caches are swept now and then rather than every frame: entries only go when scenes change.
constexpr uint64_t kFramesPerSweep = 300;

bool UsesBlend(const std::shared_ptr<const Material>& m) { return m && m->Blends(); }

const Material& OrDefault(const std::shared_ptr<const Material>& m, const std::shared_ptr<const Material>& fallback) {
  return m ? *m : *fallback;
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  auto shader = SceneShader::Build(error);
  if (!shader) return nullptr;
  auto shadows = ShadowMaps::Create(error);
  if (!shadows) return nullptr;
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(*shader), std::move(*shadows)));
}

SceneRenderer::SceneRenderer(SceneShader shader, ShadowMaps shadows)
    : shader_(std::move(shader)), shadows_(std::move(shadows)), dynamic_(GpuGeometry::Make()) {}

void SceneRenderer::Draw(const RenderFrame& frame) {
  stats_ = {};
  GLint window = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  // Remembered before the shadow maps and the scene target bind framebuffers of their own; the
  // picture has to end up here.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const glm::ivec2 size{viewport[2], viewport[3]};
  lights_ = SelectLights(frame);
  const bool shadowed = frame.camera.present && frame.quality.Shadows();
  if (shadowed) {
    shadows_.Render(frame, lights_, frame.quality.shadowMapSize, meshes_);
    stats_.shadowCasterDraws = shadows_.CasterDraws();
  }
  // A held scale wins over everything, then the dynamic one, then the level's own.
  const float scale = heldScale_ > 0.0f     ? heldScale_
                      : dynamicResolution_ ? resolution_.ScaleFor(frame.quality)
                                           : frame.quality.renderScale;
  // Left empty by a frame without a camera, so that FrameTook does not take the time of a bare
  // clear for the cost of a scene.
  drawnAt_.reset();
  if (frame.camera.present) drawnAt_ = frame.quality;
  const bool offscreen = NeedsSceneTarget(frame.quality, scale) && target_.Begin(size, frame.quality, scale);
  // Reached also when the target could not begin; the shadow pass may have left another
  // framebuffer and viewport set.
  if (!offscreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  }
  stats_.scenePixels = offscreen ? target_.Size() : size;
  stats_.samples = offscreen ? target_.Samples() : 0;
  DrawScene(frame);
  if (offscreen) target_.End(static_cast<GLuint>(window));
}

void SceneRenderer::FrameTook(float seconds, bool vsync) {
  if (dynamicResolution_ && drawnAt_) resolution_.FrameTook(seconds, *drawnAt_, vsync);
}

void SceneRenderer::DrawScene(const RenderFrame& frame) {
  const bool shadowed = frame.camera.present && frame.quality.Shadows();
  const Color& clear = frame.camera.clearColor;
  // The clear covers the viewport only: a scene drawn at a lower scale uses part of its buffer.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
  glEnable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask: with writes off, the old depths would stay.
  glDepthMask(GL_TRUE);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // Before the camera check, so the caches are swept even while frames have no camera, and before
  // any mesh of this frame is fetched.
  if (++frames_ % kFramesPerSweep == 0) {
    meshes_.Sweep();
    textures_.Sweep();
  }
  if (!frame.camera.present) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  shader_.BeginFrame(frame.camera.projection * frame.camera.view, frame.camera.position, lights_,
                     frame.quality.sunHighlight, shadowed ? &shadows_ : nullptr);
  // Blended draws mix with what is already there, so everything opaque comes first. Contact
  // shadows lead the blended pass, so that glass or smoke above them is laid over them.
  for (const bool blended : {false, true}) {
    SetBlending(blended);
    if (blended) DrawContactShadows(frame);
    DrawMeshes(frame, blended);
    DrawBillboards(frame, blended);
  }
  // Also turns depth writes back on, which the blended pass left off.
  SetBlending(false);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  shader_.End();
  glFlush();
  ++stats_.flushes;
}

void SceneRenderer::SetBlending(bool blended) {
  if (blended) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage does not drop: 0.5 over an opaque 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on: opaque things still hide blended ones, but blended ones do not hide
    // each other.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

void SceneRenderer::BindMaterial(const Material& material, const DrawLights& lights) {
  // A texture of 0 makes the shader draw the material as untextured.
  const GLuint texture = material.texture ? textures_.Get(material.texture) : 0;
  shader_.Use(material, texture != 0, lights);
  if (texture != 0) glBindTexture(GL_TEXTURE_2D, texture);
}

void SceneRenderer::CountDraw() {
  // Counts across all passes of the frame: 40 draws flush after the 16th and the 32nd, and
  // DrawScene flushes the rest.
  if (++stats_.draws % kDrawsPerFlush == 0) {
    glFlush();
    ++stats_.flushes;
  }
}

// Gathers the visible parts into order_, sorts them if opaque, then draws them. The entries point
// into the frame and the mesh cache, so they are good only during this call.
void SceneRenderer::DrawMeshes(const RenderFrame& frame, bool blended) {
  // Blended draws keep the frame's far-to-near order. Opaque parts go nearest centre first, so
  // what stands in a room is drawn before the floor and walls it hides, which then skip shading.
  // Parts wholly outside the view are left out: software GL would transform and clip them all.
  order_.clear();
  const glm::vec3 eye = frame.camera.position;
  const Frustum view(frame.camera.projection * frame.camera.view);
  for (const MeshDraw& d : frame.meshes) {
    if (!d.mesh || d.mesh->indices.empty() || UsesBlend(d.material) != blended) continue;
    const GpuMesh& gpu = meshes_.Get(d.mesh, ScaleOf(d.transform));
    for (const MeshPart& part : gpu.parts) {
      const Bounds bounds = gpu.parts.size() == 1 ? d.bounds : part.bounds.Transformed(d.transform);
      if (!view.MayContain(bounds)) {
        ++stats_.culled;
        continue;
      }
      // A flat part seen from behind would only have all its triangles culled one by one.
      std::optional<FacingPlane> facing;
      if (part.facing) facing = part.facing->Transformed(d.transform);
      if (facing && facing->Behind(eye)) {
        ++stats_.culled;
        continue;
      }
      // Blended parts are not sorted, so their distance is not needed. An opaque part of unknown
      // extent gets 0 and goes first.
      const float distance = blended || bounds.IsEmpty() ? 0.0f : glm::distance(bounds.Center(), eye);
      order_.push_back({distance, &d, &gpu, &part, bounds, facing});
    }
  }
  // Stable, so parts at equal distances keep the frame's order from one frame to the next.
  if (!blended)
    std::stable_sort(order_.begin(), order_.end(),
                     [](const PartDraw& a, const PartDraw& b) { return a.distance < b.distance; });

  const auto fallback = Material::Default();
  for (const PartDraw& p : order_) {
    const MeshDraw& d = *p.draw;
    // A mirrored transform turns the winding inside out.
    glFrontFace(glm::determinant(glm::mat3(d.transform)) < 0.0f ? GL_CW : GL_CCW);
    BindMaterial(OrDefault(d.material, fallback), PartLights(p, frame.quality));
    shader_.SetModel(d.transform);
    glBindVertexArray(p.mesh->geometry.vertexArray.Get());
    // With a buffer bound, the pointer is an offset in bytes: a part starting at index 300 starts
    // at byte 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(p.part->indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(p.part->firstIndex) * sizeof(uint32_t)));
    stats_.triangles += static_cast<int>(p.part->indexCount / 3);
    CountDraw();
  }
  glFrontFace(GL_CCW);
}

DrawLights SceneRenderer::PartLights(const PartDraw& part, const QualitySettings& quality) const {
  // A negative setting would turn into a huge count in the cast, so it counts as 0.
  const auto lightsPerDraw = static_cast<size_t>(std::max(quality.lightsPerDraw, 0));
  const auto pixelLights = static_cast<size_t>(std::max(quality.pixelLights, 0));
  const FacingPlane* facing = part.facing ? &*part.facing : nullptr;
  DrawLights lights = LightsTouching(lights_, part.bounds, lightsPerDraw, pixelLights, facing);
  // A flat part's light from lamps well in front of it changes as smoothly between its
  // vertices as across them.
  if (facing && quality.flatLitPerVertex) {
    // One near lamp keeps all of them per pixel: heights of 2.5 and 1.5 fail the limit of 2, while
    // 2.5 and 3 pass and move both to the vertices.
    const bool allFar = std::all_of(lights.index.begin(), lights.index.begin() + static_cast<std::ptrdiff_t>(lights.perPixel),
                                    [&](uint8_t i) { return facing->Height(lights_.points[i].position) >= kVertexLitLampHeight; });
    if (allFar) lights.perPixel = 0;
  }
  return lights;
}

void SceneRenderer::DrawContactShadows(const RenderFrame& frame) {
  scratch_.Clear();
  AppendContactShadows(frame, scratch_);
  if (scratch_.indices.empty()) return;
  // Five quads of six indices are 30, so 90 indices are 3 shadows.
  stats_.contactShadows = static_cast<int>(scratch_.indices.size() / 30);  // five quads each
  static const auto material = [] {
    auto m = std::make_shared<Material>();
    m->shader = std::string(Material::kUnlit);
    m->transparent = true;
    return m;
  }();
  dynamic_.Upload(scratch_, GL_STREAM_DRAW);
  glBindVertexArray(dynamic_.vertexArray.Get());
  BindMaterial(*material, LightsTouching(lights_, Bounds{}));
  shader_.SetModel(glm::mat4(1.0f));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(scratch_.indices.size()), GL_UNSIGNED_INT, nullptr);
  CountDraw();
}

void SceneRenderer::DrawBillboards(const RenderFrame& frame, bool blended) {
  // Everything of this pass goes into one buffer; each line or particle system is a range of it.
  struct Range {
    const Material* material;
    size_t first;
    size_t count;
  };
  std::vector<Range> ranges;
  scratch_.Clear();
  const auto fallback = Material::DefaultSprites();
  const glm::mat4& view = frame.camera.view;
  // The rows of the view matrix's rotation are the camera's axes in the world; glm indexes by
  // column first. The camera looks down its negative z, so the third row points back towards the
  // viewer.
  const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
  const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
  const glm::vec3 back{view[0][2], view[1][2], view[2][2]};
  auto add = [&](const std::shared_ptr<const Material>& m, auto&& append) {
    // Without a material the fallback decides the pass, as it is also what gets drawn; each item
    // so lands in exactly one of the two passes.
    if (UsesBlend(m ? m : fallback) != blended) return;
    const size_t first = scratch_.indices.size();
    append();
    // Ranges follow one another: 12 indices and then 18 give (0, 12) and (12, 18). An item that
    // appended nothing gets no range and no draw.
    if (scratch_.indices.size() > first) ranges.push_back({&OrDefault(m, fallback), first, scratch_.indices.size() - first});
  };
  for (const LineDraw& l : frame.lines)
    add(l.material, [&] { AppendRibbon(l.points, frame.camera.position, scratch_); });
  for (const ParticleDraw& p : frame.particles)
    add(p.material, [&] { AppendParticleQuads(p.particles, right, up, back, scratch_); });
  if (ranges.empty()) return;

  // Replaces what the contact shadows put in the same buffer; GL runs commands in order, so their
  // draw still uses the old contents.
  dynamic_.Upload(scratch_, GL_STREAM_DRAW);
  // Ribbons and quads may be seen from either side. Culling comes back on below, because the
  // meshes of the blended pass rely on it.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(dynamic_.vertexArray.Get());
  for (const Range& r : ranges) {
    // Empty bounds rule out no light by distance, so each range takes the first four of the
    // frame's list, those whose reach is nearest the eye.
    BindMaterial(*r.material, LightsTouching(lights_, Bounds{}));
    shader_.SetModel(glm::mat4(1.0f));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(r.first * sizeof(uint32_t)));
    CountDraw();
  }
  glEnable(GL_CULL_FACE);
}

}  // namespace pc
