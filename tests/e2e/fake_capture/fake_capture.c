/* A GStreamer device provider with one fake microphone and one fake camera (test sources), so
 * that a webview's camera and microphone requests get as far as the permission decision in a test
 * environment without any capture hardware. Loaded through GST_PLUGIN_PATH. */
#define PACKAGE "quvel-e2e"
#include <gst/gst.h>

#define FAKE_TYPE_DEVICE (fake_device_get_type())
G_DECLARE_FINAL_TYPE(FakeDevice, fake_device, FAKE, DEVICE, GstDevice)

struct _FakeDevice {
  GstDevice parent;
  gboolean video;
};

G_DEFINE_TYPE(FakeDevice, fake_device, GST_TYPE_DEVICE)

static GstElement *fake_device_create_element(GstDevice *device, const gchar *name) {
  FakeDevice *self = FAKE_DEVICE(device);
  GstElement *source = gst_element_factory_make(self->video ? "videotestsrc" : "audiotestsrc", name);
  if (source != NULL) g_object_set(source, "is-live", TRUE, NULL);
  return source;
}

static void fake_device_class_init(FakeDeviceClass *klass) {
  GST_DEVICE_CLASS(klass)->create_element = fake_device_create_element;
}

static void fake_device_init(FakeDevice *self) { (void)self; }

static GstDevice *fake_device_new(gboolean video) {
  GstCaps *caps = gst_caps_from_string(video ? "video/x-raw,format=I420,width=640,height=480,framerate=30/1"
                                             : "audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=1");
  GstStructure *props = gst_structure_new("fake-capture", "device.path", G_TYPE_STRING,
                                          video ? "/fake/camera0" : "/fake/microphone0", NULL);
  GstDevice *device = g_object_new(FAKE_TYPE_DEVICE, "display-name", video ? "Fake camera" : "Fake microphone",
                                   "device-class", video ? "Video/Source" : "Audio/Source", "caps", caps,
                                   "properties", props, NULL);
  FAKE_DEVICE(device)->video = video;
  gst_caps_unref(caps);
  gst_structure_free(props);
  return device;
}

#define FAKE_TYPE_PROVIDER (fake_provider_get_type())
G_DECLARE_FINAL_TYPE(FakeProvider, fake_provider, FAKE, PROVIDER, GstDeviceProvider)

struct _FakeProvider {
  GstDeviceProvider parent;
};

G_DEFINE_TYPE(FakeProvider, fake_provider, GST_TYPE_DEVICE_PROVIDER)

static GList *fake_provider_probe(GstDeviceProvider *provider) {
  (void)provider;
  GList *devices = g_list_append(NULL, fake_device_new(FALSE));
  return g_list_append(devices, fake_device_new(TRUE));
}

static void fake_provider_class_init(FakeProviderClass *klass) {
  GstDeviceProviderClass *provider_class = GST_DEVICE_PROVIDER_CLASS(klass);
  provider_class->probe = fake_provider_probe;
  gst_device_provider_class_set_static_metadata(provider_class, "Fake capture devices", "Source/Audio/Video",
                                                "A test microphone and a test camera", "quvel tests");
}

static void fake_provider_init(FakeProvider *self) { (void)self; }

static gboolean plugin_init(GstPlugin *plugin) {
  return gst_device_provider_register(plugin, "e2efakecapture", GST_RANK_PRIMARY + 10, FAKE_TYPE_PROVIDER);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, e2efakecapture, "Fake capture devices for tests",
                  plugin_init, "1.0", "unknown", "quvel-e2e", "https://quvel.io")
