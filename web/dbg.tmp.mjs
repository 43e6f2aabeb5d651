import puppeteer from "puppeteer-core";
import fs from "node:fs";
const b = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, userDataDir: fs.mkdtempSync("/tmp/ud-"), args: ["--no-sandbox"] });
const p = await b.newPage();
await p.setViewport({ width: 800, height: 420 });
p.on("pageerror", (e) => console.log("pageerror:", String(e)));
await p.goto("file:///work/wt-web/build/web/site/index.html?b=123456780");
await p.waitForSelector("html[data-ready=true]");
for (const sel of ['[data-cell="0"]', null]) {
  if (sel) await p.focus(sel); else await p.evaluate(() => document.activeElement.blur());
  await p.evaluate(() => { window.scrollTo(0, 0); document.addEventListener("scroll", () => console.log("scrolled")); });
  const a = await p.evaluate(() => [window.scrollY, document.activeElement.tagName]);
  await p.keyboard.press("ArrowDown");
  await new Promise((r) => setTimeout(r, 300));
  console.log(sel, a, await p.evaluate(() => [window.scrollY, document.getElementById("announce").textContent, document.documentElement.scrollHeight]));
}
await b.close();
