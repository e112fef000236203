// Opens a balance page in headless chromium and checks that its charts and
// track pictures render: the SVG elements are there with their bars and
// hexagons, and a screenshot of the page is not blank.
//   node balance_page.mjs DIR/index.html LEVELS
import { chromium } from "playwright-core";
import { pathToFileURL } from "node:url";

const [page_, levels] = process.argv.slice(2);
const executablePath = process.env.HEXMARCH_CHROMIUM || "/usr/bin/chromium";
const browser = await chromium.launch({
  executablePath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync"],
});
const failures = [];
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const fetched = [];
  page.on("request", (r) => { if (!r.url().startsWith("file:")) fetched.push(r.url()); });
  await page.goto(pathToFileURL(page_).href, { waitUntil: "load" });
  const seen = await page.evaluate(() => {
    const count = (selector) => document.querySelectorAll(selector).length;
    const box = (selector) => {
      const e = document.querySelector(selector);
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return [r.width, r.height];
    };
    return {
      charts: ["win-rate", "losses", "finish-value", "battle-length", "kills", "coins", "level-time"]
        .map((id) => [id, count(`svg#${id} rect.bar`), box(`svg#${id}`)]),
      ranges: count("svg#win-rate path.range"),
      rivals: count("svg#finish-value polygon.rival"),
      tracks: count("svg.track-picture"),
      hexagons: count("svg.track-picture g.platform polygon"),
      scripts: count("script"),
    };
  });
  for (const [id, bars, size] of seen.charts) {
    if (!size || size[0] < 100 || size[1] < 100) failures.push(`chart ${id} is not drawn (${size})`);
    if (bars === 0) failures.push(`chart ${id} has no bars`);
  }
  if (seen.ranges === 0) failures.push("the win rates have no intervals");
  if (seen.rivals === 0) failures.push("the finish values have no rivals beside them");
  if (seen.tracks !== Number(levels)) failures.push(`${seen.tracks} track pictures for ${levels} levels`);
  if (seen.hexagons === 0) failures.push("the track pictures have no platforms");
  if (seen.scripts !== 0) failures.push("the page has scripts");
  if (fetched.length) failures.push(`the page fetched ${fetched.join(", ")}`);

  // The screenshot, decoded by the browser itself: count the pixels that
  // are neither the page's white nor one colour filling everything.
  const shot = await page.screenshot({ fullPage: true });
  const colours = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    let inked = 0;
    const distinct = new Set();
    for (let i = 0; i < data.length; i += 4 * 7) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      if (rgb !== 0xffffff) inked++;
      distinct.add(rgb);
    }
    return { inked, distinct: distinct.size, pixels: data.length / 4 / 7 };
  }, shot.toString("base64"));
  if (colours.inked < colours.pixels * 0.02 || colours.distinct < 8)
    failures.push(`the screenshot is blank: ${JSON.stringify(colours)}`);
  console.log(`balance page: ${seen.charts.length} charts, ${seen.tracks} tracks, ${seen.hexagons} hexagons, ` +
              `screenshot ${colours.distinct} colours, ${Math.round(100 * colours.inked / colours.pixels)}% inked`);
} finally {
  await browser.close();
}
if (failures.length) {
  for (const f of failures) console.error(`balance page: ${f}`);
  process.exit(1);
}
